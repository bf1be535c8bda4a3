/*
 * Works out the fade's opacity on demand from a start time and a length kept in the runtime's
 * state, so nothing has to be updated each frame.
 */
#include "platform/ui/ui_transition.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace ape {
namespace {

UiTransitionState& state() {
  return Runtime::current().state<UiTransitionState>();
}

}  // namespace

void UiTransition::setSeconds(float seconds) {
  state().seconds = std::max(seconds, 0.0f);
}

float UiTransition::seconds() {
  return state().seconds;
}

void UiTransition::start() {
  state().startedAt = Runtime::current().time().unscaledTime;
}

float UiTransition::cover() {
  const UiTransitionState& s = state();
  if (s.seconds <= 0.0f || s.startedAt < 0.0) return 0.0f;
  double elapsed = Runtime::current().time().unscaledTime - s.startedAt;
  // Halfway through, t = 0.5 gives shown = 0.75 and a cover of 0.25.
  float t = std::clamp(static_cast<float>(elapsed / s.seconds), 0.0f, 1.0f);
  // Eases out: the picture comes up quickly and settles.
  float shown = 1.0f - (1.0f - t) * (1.0f - t);
  return 1.0f - shown;
}

}  // namespace ape
