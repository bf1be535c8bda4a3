#pragma once
// AdEvent: a list of handlers an ad network calls when something happens (a banner
// loaded, a video rewarded). Handlers connect and disconnect by id; emitting calls every
// handler connected when the emit began and still connected when its turn comes.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ape {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id connect(Handler handler) {
    if (!handler) return 0;
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  // Disconnecting an id that is not connected (or 0) does nothing.
  void disconnect(Id id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == id) {
        handlers_.erase(it);
        return;
      }
    }
  }
  bool connected(Id id) const {
    for (const auto& h : handlers_) {
      if (h.first == id) return true;
    }
    return false;
  }
  std::size_t size() const { return handlers_.size(); }

  void emit(Args... args) const {
    std::vector<Id> ids;
    ids.reserve(handlers_.size());
    for (const auto& h : handlers_)
      ids.push_back(h.first);
    for (Id id : ids) {
      // Looked up again each time: an earlier handler may have disconnected this one.
      for (const auto& h : handlers_) {
        if (h.first == id) {
          Handler copy = h.second;
          copy(args...);
          break;
        }
      }
    }
  }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id lastId_ = 0;
};

}  // namespace ape
