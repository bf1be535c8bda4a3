#pragma once
// Ref<T>: a reference to a game object or component that survives frames safely.
//
// It reads empty (nullptr) once its target is destroyed, including by a scene load.
// Copying a Ref while an object tree is being cloned redirects it to the clone's
// matching object when the target lies inside the cloned tree.

#include <memory>
#include <unordered_map>

#include "platform/core/object.h"

namespace ape {

namespace detail {
// Active only while `instantiate` copies components: original anchor -> clone anchor.
using RemapTable = std::unordered_map<const Anchor*, std::shared_ptr<Anchor>>;
RemapTable*& activeRemap();

inline std::shared_ptr<Anchor> remapped(const std::shared_ptr<Anchor>& a) {
  RemapTable* table = activeRemap();
  if (table == nullptr || !a) return a;
  auto it = table->find(a.get());
  return it == table->end() ? a : it->second;
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target != nullptr) anchor_ = static_cast<const Object*>(target)->anchor();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  Ref(const Ref& other) : anchor_(detail::remapped(other.anchor_)) {}
  Ref& operator=(const Ref& other) {
    anchor_ = detail::remapped(other.anchor_);
    return *this;
  }
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  T* get() const {
    if (!anchor_ || anchor_->object == nullptr) return nullptr;
    return static_cast<T*>(anchor_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { anchor_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<Anchor> anchor_;
};

}  // namespace ape
