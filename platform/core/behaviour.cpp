/*
 * Forwards enabling, delayed calls and routines to the runtime of the owning object, passing this
 * behaviour along as the owner of each request. Apart from the enabled switch nothing is stored
 * here, and the forwarding calls need a behaviour that is already attached to an object.
 */
#include "platform/core/behaviour.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace ape {

void Behaviour::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before attachment there is no owner to reach a runtime through, so only the switch is kept.
  if (!attached()) return;
  Runtime& rt = gameObject().runtime();
  if (value) {
    rt.enable(*this);
  } else {
    rt.disable(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject().activeInHierarchy();
}

void Behaviour::invoke(std::string_view name, float delaySeconds) {
  // A repeat of 0 stands for a single call.
  gameObject().runtime().scheduleInvoke(*this, name, delaySeconds, 0.0f);
}

void Behaviour::invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds) {
  gameObject().runtime().scheduleInvoke(*this, name, delaySeconds, repeatSeconds);
}

void Behaviour::cancelInvoke() {
  // The true asks for every name, so the empty name is just a filler.
  gameObject().runtime().cancelInvokes(*this, {}, true);
}

void Behaviour::cancelInvoke(std::string_view name) {
  gameObject().runtime().cancelInvokes(*this, name, false);
}

bool Behaviour::isInvoking() const {
  return gameObject().runtime().hasInvoke(*this, {}, true);
}

bool Behaviour::isInvoking(std::string_view name) const {
  return gameObject().runtime().hasInvoke(*this, name, false);
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
  return gameObject().runtime().startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
  gameObject().runtime().stopRoutine(*this, handle);
}

void Behaviour::stopAllRoutines() {
  gameObject().runtime().stopRoutines(*this);
}

}  // namespace ape
