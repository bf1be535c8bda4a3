#pragma once
// Behaviour: a component with an enabled switch, lifecycle hooks, named delayed calls
// and step routines. Every game component derives from it.
//
// Lifecycle (docs/architecture.md has the whole frame):
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first FixedUpdate or Update
//   OnDisable  each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy  once, when destroyed, if it was ever awake

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace ape {

class Collider;
class Collision;
class Runtime;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy takes the field values and the enabled switch; its lifecycle starts afresh.
  Behaviour(const Behaviour& other)
      : Component(other),
        enabled_(other.enabled_),
        frameHooks_(other.frameHooks_),
        invokables_(other.invokables_) {}
  Behaviour& operator=(const Behaviour&) { return *this; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The per-frame hooks a type overrides, as bits of frameHooks_.
  static constexpr std::uint8_t kStartHook = 1, kFixedUpdateHook = 2, kUpdateHook = 4,
                                kLateUpdateHook = 8, kQuitHook = 16, kAllHooks = 31;

  // Lifecycle hooks, empty by default.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionStay(Collision& /*collision*/) {}

  // Named delayed calls on scaled game time. A component lists the methods it lets be
  // called by name; unknown names are logged and ignored.
  template <class T>
  void invokable(std::string name, void (T::*method)()) {
    invokables_[std::move(name)] = [method](Behaviour& self) { (static_cast<T&>(self).*method)(); };
  }
  void invoke(std::string_view name, float delaySeconds);
  void invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
  void cancelInvoke();
  void cancelInvoke(std::string_view name);
  bool isInvoking() const;
  bool isInvoking(std::string_view name) const;

  // Step routines. They end when finished, stopped, or when the object is deactivated
  // or destroyed. Starting one on an inactive object logs and does nothing.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

 protected:
  // For engine components that keep a LiveList (platform/core/live_list.h): the runtime
  // calls it with true right before OnEnable and with false right after OnDisable.
  // Overrides are `final`, so a game subclass cannot skip it.
  virtual void liveChanged(Runtime& /*runtime*/, bool /*live*/) {}

 private:
  friend class Runtime;
  friend class GameObject;
  using Invokable = std::function<void(Behaviour&)>;

  bool enabled_ = true;
  // Which of Start, FixedUpdate, Update, LateUpdate and OnApplicationQuit the type
  // overrides (addComponent works it out from the type; kAllHooks otherwise). Each frame
  // walk holds only the behaviours that override its hook, so thousands of meshes or
  // widgets cost nothing per frame, and a walker with only a FixedUpdate is not visited
  // by the Update and LateUpdate walks.
  std::uint8_t frameHooks_ = kAllHooks;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not since
  bool started_ = false;
  bool destroyed_ = false;
  std::map<std::string, Invokable, std::less<>> invokables_;
};

}  // namespace ape
