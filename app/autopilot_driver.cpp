#include "app/autopilot_driver.h"

#include <algorithm>
#include <cmath>

namespace ape {
namespace {

constexpr float kPi = 3.14159265f;

float flatLength(const Vec3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

float AutopilotDriver::headingError(const Vec3& position, const Vec3& forward, const Vec3& target) {
  Vec3 to = target - position;
  if (flatLength(to) < 1e-3f || flatLength(forward) < 1e-3f) return 0.0f;
  // Yaw grows from +Z toward +X, so a target on the right has the larger yaw.
  float error = std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z);
  while (error > kPi)
    error -= 2 * kPi;
  while (error < -kPi)
    error += 2 * kPi;
  return error;
}

Vec3 AutopilotDriver::aimPoint(const DriverView& view) const {
  Vec3 to = view.target - view.position;
  to.y = 0;
  float distance = flatLength(to);
  if (distance < 1e-3f) return view.target;
  Vec3 along = to / distance;
  Vec3 side{along.z, 0, -along.x};  // to the right of the way
  float nearest = std::min(distance - 1.0f, tuning_.lookAhead);
  const Vec3* inWay = nullptr;
  float offset = 0;
  for (const Vec3& o : view.obstacles) {
    Vec3 d = o - view.position;
    float s = d.x * along.x + d.z * along.z;
    float l = d.x * side.x + d.z * side.z;
    if (s <= 0.5f || s >= nearest || std::fabs(l) >= tuning_.clearance) continue;
    nearest = s;
    inWay = &o;
    offset = l;
  }
  if (inWay == nullptr) return view.target;
  // Pass on the side the obstacle leaves more room, unless only the other side is road.
  auto besideIt = [&](float pass) { return *inWay + side * (pass * (tuning_.clearance + 1.0f)); };
  float pass = offset > 0 ? -1.0f : 1.0f;
  if (view.drivable && !view.drivable(besideIt(pass)) && view.drivable(besideIt(-pass)))
    pass = -pass;
  return besideIt(pass);
}

DriverControls AutopilotDriver::step(const DriverView& view, float dt) {
  sinceReset_ += dt;
  if (!view.canDrive || !view.hasTarget) {
    stuckFor_ = 0;
    return {};
  }
  float error = headingError(view.position, view.forward, view.target);
  if (reversing_ > 0) {
    reversing_ -= dt;
    DriverControls c;
    c.brake = true;
    // Backing up with the wheel turned away from the target swings the nose toward it.
    c.left = !reverseLeft_;
    c.right = reverseLeft_;
    return c;
  }
  // On its side or its roof: only the reset button helps.
  if (view.up.y < 0.3f) {
    stuckFor_ += dt;
    if (stuckFor_ > 1.5f && sinceReset_ > 3.0f) {
      stuckFor_ = 0;
      sinceReset_ = 0;
      ++resets_;
      DriverControls c;
      c.reset = true;
      return c;
    }
    return {};
  }
  DriverControls c = drive(view, dt);
  float forwardSpeed = glm::dot(view.velocity, view.forward);
  if (c.accel && std::fabs(forwardSpeed) < tuning_.stuckSpeed) {
    stuckFor_ += dt;
  } else {
    stuckFor_ = 0;
  }
  if (stuckFor_ > tuning_.stuckSeconds) {
    stuckFor_ = 0;
    if (++tries_ > tuning_.triesBeforeReset && sinceReset_ > 3.0f) {
      tries_ = 0;
      sinceReset_ = 0;
      ++resets_;
      DriverControls r;
      r.reset = true;
      return r;
    }
    reversing_ = tuning_.reverseSeconds;
    reverseLeft_ = error < 0;
  }
  return c;
}

DriverControls AutopilotDriver::drive(const DriverView& view, float /*dt*/) {
  const DriverTuning& t = tuning_;
  DriverControls c;
  Vec3 aim = aimPoint(view);
  float error = headingError(view.position, view.forward, aim);
  float distance = flatLength(view.target - view.position);
  float forwardSpeed = glm::dot(view.velocity, view.forward);

  // Parked on the target: stand on the hand brake until the game takes over.
  if (view.park && distance < t.parkRadius) {
    c.handBrake = true;
    c.brake = forwardSpeed > 1.0f;
    return c;
  }

  // Steering: where the heading will be a moment from now, so a fast turn eases off early.
  float predicted = error - view.yawRate * 0.35f;
  if (predicted > t.deadBand) c.right = true;
  if (predicted < -t.deadBand) c.left = true;

  // Speed: whatever lets the truck stop (or slow to the approach speed) in the distance
  // left, and slower still while the heading is far off.
  float wanted;
  if (view.park) {
    wanted = std::sqrt(2 * t.decel * std::max(0.0f, distance - 0.6f));
  } else if (view.slowIn) {
    wanted = std::sqrt(t.approach * t.approach + 2 * t.decel * distance);
  } else {
    wanted = std::sqrt(t.turnSpeed * t.turnSpeed + 2 * t.decel * distance);
  }
  wanted = std::min(wanted, t.cruise);
  float off = std::fabs(error);
  if (off > 0.15f) wanted = std::min(wanted, t.bendSpeed);
  if (off > 0.5f) wanted = std::min(wanted, t.turnSpeed);
  if (off > 1.2f) wanted = std::min(wanted, 4.0f);
  if (view.park) wanted = std::max(wanted, distance > t.parkRadius ? 1.2f : 0.0f);

  // A truck already swinging round fast gets no more throttle, or it spins.
  if (std::fabs(view.yawRate) > 0.9f || std::fabs(view.yawRate * forwardSpeed) > t.sideAccel) {
    wanted = std::min(wanted, forwardSpeed);
  }
  if (forwardSpeed < wanted - 0.5f) {
    c.accel = true;
  } else if (forwardSpeed > wanted + 1.0f && forwardSpeed > 0.5f) {
    c.brake = true;
  }
  return c;
}

}  // namespace ape
