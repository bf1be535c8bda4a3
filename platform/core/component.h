#pragma once
// Component: a part of a game object. The object owns its components; a component
// knows its object and the object's transform.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace ape {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object until the cloner attaches it.
  Component(const Component& other) : Object(other), cloner_(other.cloner_) {}
  Component& operator=(const Component&) { return *this; }
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  bool compareTag(std::string_view tag) const;

  // Shortcuts for the same calls on the owning object (defined in game_object.h).
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;

 protected:
  bool attached() const { return owner_ != nullptr; }

 private:
  friend class GameObject;
  friend class Cloner;
  using ClonerFn = std::unique_ptr<Component> (*)(const Component&);

  GameObject* owner_ = nullptr;
  ClonerFn cloner_ = nullptr;
};

}  // namespace ape
