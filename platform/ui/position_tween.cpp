/*
 * Advances a progress value between 0 and 1 by frame time and hands it to apply, which a subclass
 * overrides to drive another property.
 */
#include "platform/ui/position_tween.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace ape {

void PositionTween::PlayForward() {
  setEnabled(true);
  direction_ = 1;
}

void PositionTween::PlayReverse() {
  setEnabled(true);
  direction_ = -1;
}

void PositionTween::ResetToBeginning() {
  t_ = 0.0f;
  direction_ = 0;
  apply(t_);
}

void PositionTween::Update() {
  if (direction_ == 0) return;
  // With duration 0.5, a frame of 0.1 s advances 0.2; a duration of zero or less finishes in one
  // update.
  float step = duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f;
  t_ = std::clamp(t_ + step * static_cast<float>(direction_), 0.0f, 1.0f);
  apply(t_);
  // The clamp yields the exact end values, so comparing floats for equality works here and the
  // tween goes idle.
  if (t_ == 0.0f || t_ == 1.0f) direction_ = 0;
}

void PositionTween::apply(float t) {
  transform().setLocalPosition(math::lerp(from, to, t));
}

void RotationTween::apply(float t) {
  transform().setLocalRotation(math::nlerp(math::fromEuler(from), math::fromEuler(to), t));
}

}  // namespace ape
