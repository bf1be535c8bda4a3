/*
 * Answers each clock question from the current runtime's TimeState, looked up afresh on every
 * call, so a newly made runtime takes over at once.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace ape {
namespace {
const TimeState& state() {
  return Runtime::current().time();
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
  return state().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return state().fixedDeltaTime;
}
float Time::timeScale() {
  return state().timeScale;
}
void Time::setTimeScale(float scale) {
  // With zero as the first argument, a NaN scale becomes 0 too, since the comparison fails and max
  // returns its first argument.
  Runtime::current().time().timeScale = std::max(0.0f, scale);
}
bool Time::applicationPaused() {
  return state().applicationPaused;
}
void Time::setApplicationPaused(bool paused) {
  Runtime::current().time().applicationPaused = paused;
}
float Time::time() {
  // Narrowed only on return: past 262144 seconds neighbouring floats lie 0.03125 apart, more than
  // a default fixed step.
  return static_cast<float>(state().time);
}
float Time::unscaledTime() {
  return static_cast<float>(state().unscaledTime);
}
float Time::timeSinceLevelLoad() {
  return static_cast<float>(state().timeSinceLevelLoad);
}
std::uint64_t Time::frameCount() {
  return state().frameCount;
}

}  // namespace ape
