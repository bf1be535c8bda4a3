#pragma once
// LiveList<T>: the live components of one type in one runtime, so a pass (the renderer,
// the interface, the pointer, the mixer) walks exactly what is active instead of scanning
// every object of the scene.
//
// How a type joins. An engine component overrides Behaviour::liveChanged, marked `final`
// so game subclasses cannot break the registration, and forwards to LiveList::track:
//
//   class MeshRenderer : public Behaviour {
//     void liveChanged(Runtime& runtime, bool live) final {
//       LiveList<MeshRenderer>::track(runtime, *this, live);
//     }
//   };
//
// The runtime calls liveChanged(true) right before OnEnable and liveChanged(false) right
// after OnDisable (disabling, deactivating and destroying all pass there), whatever the
// subclass does in those hooks. add/remove may also be called directly by code that
// keeps its own notion of "live".
//
// Walking. forEach visits entries in the order they joined. Entries may join or leave
// during a walk (a hook that creates or destroys objects): one that leaves is not visited
// afterwards, one that joins is visited in the same walk. Removal leaves a hole; holes are
// compacted once they are half the list and no walk is running, so a walk never sees a
// moved or freed entry and removing many entries stays linear.
//
// The list lives in Runtime::state, so each runtime (each test) has its own.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/core/runtime.h"

namespace ape {

template <class T>
class LiveList {
 public:
  // The list of `runtime`, created on first use and freed with the runtime.
  static LiveList& of(Runtime& runtime) { return runtime.state<LiveList<T>>(); }
  // Joins (live) or leaves (not live) the list of `runtime`.
  static void track(Runtime& runtime, T& item, bool live) {
    LiveList& list = of(runtime);
    if (live) {
      list.add(item);
    } else {
      list.remove(item);
    }
  }

  // Adds `item` at the end; adding an entry already present does nothing.
  void add(T& item) {
    if (index_.contains(&item)) return;
    index_.emplace(&item, items_.size());
    items_.push_back(&item);
  }
  // Removes `item`; removing one that is absent does nothing.
  void remove(T& item) {
    auto it = index_.find(&item);
    if (it == index_.end()) return;
    items_[it->second] = nullptr;
    index_.erase(it);
    ++holes_;
    if (walking_ == 0 && holes_ * 2 > items_.size()) compact();
  }
  bool contains(const T& item) const { return index_.contains(const_cast<T*>(&item)); }
  // Live entries.
  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  // Calls fn(T&) for each live entry in join order (see the header comment for changes
  // during the walk). Walks may nest.
  template <class Fn>
  void forEach(Fn&& fn) {
    ++walking_;
    struct Done {
      LiveList& list;
      ~Done() {
        if (--list.walking_ == 0 && list.holes_ * 2 > list.items_.size()) list.compact();
      }
    } done{*this};
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (T* item = items_[i]) fn(*item);
    }
  }

 private:
  void compact() {
    std::size_t out = 0;
    for (T* item : items_) {
      if (item == nullptr) continue;
      index_[item] = out;
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = 0;
  }

  std::vector<T*> items_;  // join order; null where an entry left during a walk
  std::unordered_map<T*, std::size_t> index_;
  std::size_t holes_ = 0;
  int walking_ = 0;
};

}  // namespace ape
