#pragma once
// ChaseCamera: follows a target from behind and above, smoothing pitch and yaw toward the
// target's, never rolling, and pulling in when scenery on the line-of-sight layers would
// come between the camera and the target.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace ape {

// Critically damped smoothing of an angle in degrees, the short way round the circle.
// `velocity` is the smoothing state (degrees per second), kept by the caller between frames.
float dampAngle(float current, float target, float& velocity, float smoothTime, float dt);

// One chase step shared by the stand-alone chase camera and the driving camera's chase view.
struct ChaseView {
  float smooth = 0.3f;
  float distance = 5.0f;
  float height = 1.0f;
  float Angle = 20.0f;
  std::uint32_t lineOfSightMask = 0;

  // Moves `camera` for one frame of `dt` seconds behind `target`.
  void step(Transform& camera, const Transform& target, float& xVelocity, float& yVelocity,
            float dt) const;
  // The distance to use along `direction` (unit) from `from`: the first hit on the mask's
  // layers within `distance`, else `distance`.
  float adjustLineOfSight(const Vec3& from, const Vec3& direction) const;
};

class ChaseCamera : public Behaviour {
 public:
  Ref<Transform> target;
  float smooth = 0.3f;    // seconds
  float distance = 5.0f;  // from the pivot
  float height = 1.0f;    // pivot above the target's origin
  float Angle = 20.0f;    // degrees added to the target's pitch
  float yVelocity = 0.0f;
  float xVelocity = 0.0f;
  std::uint32_t lineOfSightMask = 0;  // layer bits; none by default

  void LateUpdate() override;
  float AdjustLineOfSight(const Vec3& target, const Vec3& direction) const;

 private:
  ChaseView view() const { return {smooth, distance, height, Angle, lineOfSightMask}; }
};

}  // namespace ape
