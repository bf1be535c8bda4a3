#pragma once
// AutopilotDriver: what a person at the on-screen controls would press next, from what
// they can see: where the truck is, where it points, how fast it goes and where it has to
// go. It knows nothing of the game's objects; the Autopilot component fills a DriverView
// from the scene each frame and presses the controls this returns.
//
// Steering is the two digital buttons, so it presses toward the target past a small dead
// band and eases off early when the truck already turns fast. Speed follows the distance
// left and the turn ahead; a parking target brings the truck to a stop on it and holds it
// there with the hand brake. When the truck makes no headway with the pedal down it
// reverses out with the wheel turned the other way, and after a few tries (or when it lies
// on its side) asks for the reset button.

#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace ape {

struct DriverView {
  Vec3 position{0.0f};
  Vec3 forward{0, 0, 1};  // the truck's nose, world space
  Vec3 up{0, 1, 0};
  Vec3 velocity{0.0f};   // metres per second
  float yawRate = 0.0f;  // radians per second about +Y, positive turning right
  Vec3 target{0.0f};
  bool park = false;    // stop on the target and hold still (a paint ring)
  bool slowIn = false;  // arrive slowly (a lifter or oil ring, the destination)
  bool hasTarget = false;
  bool canDrive = true;         // the truck takes input (not frozen, no panel over it)
  std::vector<Vec3> obstacles;  // what to steer round on the way
  // Whether the truck's centre may head for a point (on the road, clear of the kerbs);
  // empty: anywhere.
  std::function<bool(const Vec3&)> drivable;
};

struct DriverControls {
  bool accel = false;
  bool brake = false;  // brakes while rolling forward, reverses from a stop
  bool left = false;
  bool right = false;
  bool handBrake = false;
  bool reset = false;  // a click of the reset button, this frame only
  bool operator==(const DriverControls&) const = default;
};

struct DriverTuning {
  float cruise = 17.0f;     // m/s on a clear straight
  float bendSpeed = 10.0f;  // m/s while the wheel is turned
  float turnSpeed = 6.0f;   // m/s while the heading is far off
  float sideAccel = 6.0f;   // m/s^2 of turning beyond which the pedal comes up
  float approach = 3.0f;    // m/s the last metres to a slow-in target
  float decel = 3.0f;       // m/s^2 planned braking
  float deadBand = 0.04f;   // radians of heading error left alone
  float parkRadius = 1.2f;  // metres from a parking target counted as on it
  float stuckSpeed = 0.6f;  // m/s below which a driven truck counts as not moving
  float stuckSeconds = 2.5f;
  float reverseSeconds = 1.8f;
  int triesBeforeReset = 2;
  float clearance = 3.0f;   // metres from the path within which an obstacle is in the way
  float lookAhead = 30.0f;  // metres ahead obstacles are looked for
};

class AutopilotDriver {
 public:
  explicit AutopilotDriver(DriverTuning tuning = {}) : tuning_(tuning) {}

  DriverControls step(const DriverView& view, float dt);

  // Backs up for a moment before driving on (after a crash against something).
  void backOff(float headingError) {
    reversing_ = tuning_.reverseSeconds;
    reverseLeft_ = headingError < 0;
  }
  // Where to head for `target`: beside the first obstacle in the way, on the side away
  // from it unless only the other side is drivable, or the target itself.
  Vec3 aimPoint(const DriverView& view) const;
  // Heading error to `target` in radians, positive when it lies to the right.
  static float headingError(const Vec3& position, const Vec3& forward, const Vec3& target);
  int resets() const { return resets_; }

 private:
  DriverControls drive(const DriverView& view, float dt);

  DriverTuning tuning_;
  float stuckFor_ = 0.0f;
  float reversing_ = 0.0f;  // seconds of reversing left
  bool reverseLeft_ = false;
  int tries_ = 0;
  int resets_ = 0;
  float sinceReset_ = 10.0f;
};

}  // namespace ape
