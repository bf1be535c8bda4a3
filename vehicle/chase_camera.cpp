/*
 * Each late update turns the camera toward the target's angles and places it behind a pivot above
 * the target, closer in when a ray hits scenery. The pitch, yaw and height filters keep their
 * velocities outside the step, so the caller must pass the same variables every frame. The pivot's
 * height is lagged before the ray is cast, so the line of sight starts from the pivot actually
 * used.
 */
#include "vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/device/data_rules.h"
#include "platform/physics/physics.h"

namespace ape {
namespace {

// One step of a critically damped spring from current towards target (the usual cubic
// stand-in for the exponential); updates velocity and returns the new value.
float criticalDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Divides by smoothTime, so callers keep it above zero: dampAngle floors it at 0.0001, and
  // follow returns early when the lag is 0.
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  return target + (change + temp) * e;
}

}  // namespace

float dampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // Replaces the target with its nearest equivalent: from 350 toward 10 it becomes 370, so the
  // result can lie outside 0 to 360.
  target = current + math::deltaAngle(current, target);
  float result = criticalDamp(current, target, velocity, std::max(0.0001f, smoothTime), dt);
  // Reached or passed the target: stop there.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

float ChaseHeightLag::follow(float targetY, float dt) {
  // The first call snaps to the target, so the pivot does not sweep up from height 0.
  if (lag <= 0.0f || !started) {
    y = targetY;
    velocity = 0.0f;
    started = true;
    return y;
  }
  // Critically damped, as the angles are.
  y = criticalDamp(y, targetY, velocity, lag, dt);
  // With maxOffset 3 and a target at 10, a pivot at 4 moves to 7. The velocity is cleared so that
  // the speed from before the cut does not carry into the next step.
  if (std::abs(y - targetY) > maxOffset) {
    y = targetY + std::copysign(maxOffset, y - targetY);
    velocity = 0.0f;
  }
  return y;
}

std::optional<DataFileError> loadChaseTuning(const std::filesystem::path& file,
                                             ChaseHeightLag& out) {
  static const DataRule rules = DataRule::object({
      {"comment", DataRule::text()},
      {"heightLag", DataRule::number(0, 2)},     // seconds
      {"maxHeightLag", DataRule::positive(20)},  // metres
  });
  nlohmann::json root;
  if (auto error = readJsonFile(file, rules, root)) return error;
  // Filled separately and copied only on success, so a failed read leaves `out` untouched. Success
  // also resets the smoothing state in `out`, and the next follow snaps.
  ChaseHeightLag tuning;
  tuning.lag = root.value("heightLag", tuning.lag);
  tuning.maxOffset = root.value("maxHeightLag", tuning.maxOffset);
  out = tuning;
  return std::nullopt;
}

float ChaseView::adjustLineOfSight(const Vec3& from, const Vec3& direction) const {
  RaycastHit hit;
  if (lineOfSightMask != 0 && Physics::raycast(from, direction, hit, distance, lineOfSightMask)) {
    return hit.distance;
  }
  return distance;
}

void ChaseView::step(Transform& camera, const Transform& target, float& xVelocity, float& yVelocity,
                     float dt) const {
  // A default record has lag 0 and so needs no memory between frames.
  ChaseHeightLag exact;
  step(camera, target, xVelocity, yVelocity, exact, dt);
}

void ChaseView::step(Transform& camera, const Transform& target, float& xVelocity, float& yVelocity,
                     ChaseHeightLag& heightLag, float dt) const {
  Vec3 cam = camera.eulerAngles();
  Vec3 aim = target.eulerAngles();
  float pitch = dampAngle(cam.x, aim.x + Angle, xVelocity, smooth, dt);
  float yaw = dampAngle(cam.y, aim.y, yVelocity, smooth, dt);
  camera.setEulerAngles({pitch, yaw, 0.0f});
  // Must come after setEulerAngles: the offset follows the camera's smoothed rotation, not the
  // target's.
  Vec3 direction = camera.rotation() * Vec3(0, 0, -1);
  Vec3 pivot = target.position() + Vec3(0, height, 0);
  pivot.y = heightLag.follow(pivot.y, dt);
  camera.setPosition(pivot + direction * adjustLineOfSight(pivot, direction));
}

void ChaseCamera::LateUpdate() {
  if (!target) return;
  view().step(transform(), *target, xVelocity, yVelocity, heightLag, Time::deltaTime());
}

float ChaseCamera::AdjustLineOfSight(const Vec3& from, const Vec3& direction) const {
  return view().adjustLineOfSight(from, direction);
}

}  // namespace ape
