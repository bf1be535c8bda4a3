#pragma once
// ChaseCamera: follows a target from behind and above, smoothing pitch and yaw toward the
// target's, never rolling, and pulling in when scenery on the line-of-sight layers would
// come between the camera and the target.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/device/data_file_error.h"

namespace ape {

// Critically damped smoothing of an angle in degrees, the short way round the circle.
// `velocity` is the smoothing state (degrees per second), kept by the caller between frames.
float dampAngle(float current, float target, float& velocity, float smoothTime, float dt);

// The pivot's height, trailing the target's: a jump lifts the truck in the picture before
// the camera rises after it, and a drop shows the same way. `lag` is the smoothing time in
// seconds (0 follows exactly); the pivot never trails by more than `maxOffset` metres.
struct ChaseHeightLag {
  float lag = 0.0f;
  float maxOffset = 3.0f;
  // Smoothing state, kept between frames.
  float y = 0.0f;
  float velocity = 0.0f;
  bool started = false;

  // The pivot height for this frame, moving toward `targetY`.
  float follow(float targetY, float dt);
};

// The chase tuning of data/camera.json ("heightLag", "maxHeightLag"); a missing key keeps
// its default.
std::optional<DataFileError> loadChaseTuning(const std::filesystem::path& file,
                                             ChaseHeightLag& out);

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
  // The same with the pivot's height trailing the target's through `heightLag`.
  void step(Transform& camera, const Transform& target, float& xVelocity, float& yVelocity,
            ChaseHeightLag& heightLag, float dt) const;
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
  ChaseHeightLag heightLag;           // the pivot's height lag; none by default

  void LateUpdate() override;
  float AdjustLineOfSight(const Vec3& target, const Vec3& direction) const;

 private:
  ChaseView view() const { return {smooth, distance, height, Angle, lineOfSightMask}; }
};

}  // namespace ape
