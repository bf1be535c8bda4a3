/*
 * Projects each frame's movement onto the forward axis, so reversing rolls the wheels backwards
 * and sideways movement adds nothing.
 */
#include "actors/wheel_spin.h"

namespace ape {

void WheelSpin::Start() {
  last_ = transform().position();
}

void WheelSpin::LateUpdate() {
  Vec3 now = transform().position();
  float along = glm::dot(now - last_, transform().forward());
  last_ = now;
  if (radius <= 0 || along == 0) return;
  // With radius 0.33, moving 0.33 m is one radian, about 57.3 degrees.
  float degrees = along / radius * math::kRad2Deg;
  turned_ += degrees;
  for (const Ref<Transform>& w : wheels) {
    if (w) w->setLocalRotation(w->localRotation() * math::angleAxis(degrees, math::kRight));
  }
}

}  // namespace ape
