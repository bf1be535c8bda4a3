#pragma once
// GameObject: a named node of the scene with a transform and components.
// The runtime owns every game object; create them with GameObject::create or
// instantiate, remove them with destroy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace ape {

class Runtime;
class GameObject;
void dontDestroyOnLoad(GameObject* object);

class GameObject : public Object {
 public:
  // Creates an active object at the origin, under `parent` when given (keeping local
  // values at zero). Inside a build scope its components wake when the scope closes.
  static GameObject* create(std::string name, GameObject* parent = nullptr);

  explicit GameObject(Runtime& runtime, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = layer;
    ++layerChanges_;
  }
  // Grows with every setLayer of any object: a module that mirrors layers re-reads them
  // only when it changed.
  static std::uint64_t layerChanges() { return layerChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Runtime& runtime() const { return *runtime_; }
  bool dontDestroyOnLoad() const { return survivesLoad_; }

  // Adds a component; on an object active in the hierarchy it wakes at once
  // (Awake, OnEnable), unless a build scope is open.
  template <class T, class... Args>
  T& addComponent(Args&&... args);

  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // This object first, then its descendants depth first; inactive ones only on request.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first active object with this name, or with this tag, in creation order.
  static GameObject* find(std::string_view name);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

 private:
  friend class Runtime;
  friend class Cloner;
  friend class Transform;
  friend void dontDestroyOnLoad(GameObject*);
  void attach(std::unique_ptr<Component> component);
  void collectSubtree(std::vector<GameObject*>& out);

  Runtime* runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t order_ = 0;  // creation order in its runtime, from 1 once registered
  int layer_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool survivesLoad_ = false;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;  // the transform is not in here
};

// --- object operations --------------------------------------------------------------

// Clones `original` and its whole subtree with every component and its field values.
// Refs that point inside the cloned tree point at the clone's matching objects.
// The clone is named like the original with "(Clone)" appended.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// Clones the component's object and returns the clone's matching component.
template <class T>
T* instantiate(const T& component, GameObject* parent = nullptr);

// Removes the object (with its subtree) or the component at the end of the frame,
// or `delaySeconds` of scaled game time later.
void destroy(GameObject* object, float delaySeconds = 0.0f);
void destroy(Component* component, float delaySeconds = 0.0f);
// Keeps the object's root alive through scene loads.
void dontDestroyOnLoad(GameObject* object);

// The first component of type T on an active object, in creation order.
template <class T>
T* findObjectOfType();
template <class T>
std::vector<T*> findObjectsOfType();

// --- template definitions ---------------------------------------------------------

namespace detail {
template <class T>
std::unique_ptr<Component> cloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(c));
  } else {
    return nullptr;
  }
}
// Which per-frame hooks (Start, FixedUpdate, Update, LateUpdate, OnApplicationQuit) T
// overrides: a type that overrides one, even privately, names it as its own member, so
// &T::Hook is not Behaviour's (or not accessible at all).
template <class T>
concept InheritsStart = std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>;
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
template <class T>
concept InheritsQuit = std::is_same_v<decltype(&T::OnApplicationQuit), void (Behaviour::*)()>;
template <class T>
constexpr std::uint8_t frameHooksOf() {
  std::uint8_t hooks = 0;
  if constexpr (!InheritsStart<T>) hooks |= Behaviour::kStartHook;
  if constexpr (!InheritsFixedUpdate<T>) hooks |= Behaviour::kFixedUpdateHook;
  if constexpr (!InheritsUpdate<T>) hooks |= Behaviour::kUpdateHook;
  if constexpr (!InheritsLateUpdate<T>) hooks |= Behaviour::kLateUpdateHook;
  if constexpr (!InheritsQuit<T>) hooks |= Behaviour::kQuitHook;
  return hooks;
}
void wakeAdded(GameObject& object, Component& component);
const std::vector<GameObject*>& liveObjects();
Component* instantiateComponent(const Component& component, GameObject* parent);
}  // namespace detail

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  owned->cloner_ = &detail::cloneComponent<T>;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    static_cast<Behaviour&>(ref).frameHooks_ = detail::frameHooksOf<T>();
  }
  attach(std::move(owned));
  detail::wakeAdded(*this, ref);
  return ref;
}

template <class T>
T* GameObject::getComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return const_cast<Transform*>(&transform_);
  } else {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : getComponents<T>())
    out.push_back(t);
  for (Transform* child : transform_.children()) {
    for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive))
      out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (T* c = t->gameObject().getComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_->getComponentInChildren<T>(includeInactive);
}

template <class T>
T* instantiate(const T& component, GameObject* parent) {
  return static_cast<T*>(detail::instantiateComponent(component, parent));
}

template <class T>
T* findObjectOfType() {
  for (GameObject* o : detail::liveObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> findObjectsOfType() {
  std::vector<T*> out;
  for (GameObject* o : detail::liveObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (T* t : o->getComponents<T>())
      out.push_back(t);
  }
  return out;
}

}  // namespace ape
