#include "app/autopilot_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ape {
namespace {

constexpr float kDt = 1.0f / 60.0f;

DriverView facingZ(Vec3 target) {
  DriverView v;
  v.hasTarget = true;
  v.target = target;
  return v;
}

TEST(AutopilotDriver, HeadingErrorIsPositiveToTheRight) {
  struct Case {
    Vec3 forward, target;
    float error;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 10}, 0.0f},
      {{0, 0, 1}, {10, 0, 0}, 1.5708f},
      {{0, 0, 1}, {-10, 0, 0}, -1.5708f},
      {{1, 0, 0}, {0, 0, -10}, 1.5708f},         // facing +X, -Z lies to the right
      {{0, 0, 1}, {-0.001f, 0, -10}, -3.1415f},  // just left of straight behind
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AutopilotDriver::headingError({0, 0, 0}, c.forward, c.target), c.error, 2e-3f)
        << c.target.x << "," << c.target.z;
  }
}

TEST(AutopilotDriver, SteersTowardTheTargetAndDrivesOn) {
  AutopilotDriver driver;
  DriverControls right = driver.step(facingZ({20, 0, 40}), kDt);
  EXPECT_TRUE(right.right);
  EXPECT_FALSE(right.left);
  EXPECT_TRUE(right.accel);
  DriverControls left = driver.step(facingZ({-20, 0, 40}), kDt);
  EXPECT_TRUE(left.left);
  EXPECT_FALSE(left.right);
  DriverControls straight = driver.step(facingZ({0.5f, 0, 80}), kDt);
  EXPECT_FALSE(straight.left || straight.right);
  // Already turning fast toward the target: the wheel comes back early.
  DriverView turning = facingZ({5, 0, 40});
  turning.yawRate = 1.0f;
  EXPECT_FALSE(driver.step(turning, kDt).right);
}

TEST(AutopilotDriver, BrakesForAParkingTargetAndHoldsStillOnIt) {
  AutopilotDriver driver;
  DriverView near = facingZ({0, 0, 6});
  near.park = true;
  near.velocity = {0, 0, 14};
  DriverControls approach = driver.step(near, kDt);
  EXPECT_TRUE(approach.brake);
  EXPECT_FALSE(approach.accel);

  DriverView on = facingZ({0, 0, 0.5f});
  on.park = true;
  on.velocity = {0, 0, 0.3f};
  DriverControls hold = driver.step(on, kDt);
  EXPECT_TRUE(hold.handBrake);
  EXPECT_FALSE(hold.accel || hold.brake);  // the brake pedal would reverse from a stop
}

TEST(AutopilotDriver, AimsBesideTheFirstObstacleInTheWay) {
  AutopilotDriver driver;
  DriverView v = facingZ({0, 0, 80});
  EXPECT_EQ(driver.aimPoint(v), v.target);
  // Beside the way, past the target, beyond the look-ahead: none is in the way.
  v.obstacles = {{3.5f, 0, 10}, {0, 0, 95}, {0, 0, 50}};
  EXPECT_EQ(driver.aimPoint(v), v.target);
  v.obstacles.push_back({0.5f, 0, 20});  // in the way, a little right: pass it on the left
  v.obstacles.push_back({-0.5f, 0, 25});
  Vec3 aim = driver.aimPoint(v);
  EXPECT_NEAR(aim.z, 20, 1e-3f);
  EXPECT_LT(aim.x, -2.5f);
  EXPECT_TRUE(driver.step(v, kDt).left);
}

TEST(AutopilotDriver, PassesOnTheSideThatIsRoad) {
  AutopilotDriver driver;
  DriverView v = facingZ({0, 0, 40});
  v.obstacles = {{0.5f, 0, 20}};  // a little right of the way: the left would leave more room
  EXPECT_LT(driver.aimPoint(v).x, -2.5f);
  AutopilotDriver kerbOnTheLeft;
  v.drivable = [](const Vec3& p) { return p.x > -2.0f; };
  EXPECT_GT(kerbOnTheLeft.aimPoint(v).x, 2.5f);
  v.drivable = [](const Vec3&) { return false; };  // no side is road: the better one
  EXPECT_LT(AutopilotDriver().aimPoint(v).x, -2.5f);
}

TEST(AutopilotDriver, NothingIsPressedWhileTheTruckTakesNoInput) {
  AutopilotDriver driver;
  DriverView frozen = facingZ({20, 0, 40});
  frozen.canDrive = false;
  EXPECT_EQ(driver.step(frozen, kDt), DriverControls{});
  DriverView lost;
  EXPECT_EQ(driver.step(lost, kDt), DriverControls{});
}

TEST(AutopilotDriver, BacksOutWhenStuckThenAsksForTheReset) {
  DriverTuning tuning;
  AutopilotDriver driver(tuning);
  DriverView wall = facingZ({10, 0, 40});  // pedal down, no headway
  int reversingFrames = 0;
  int resets = 0;
  for (int i = 0; i < 60 * 30 && resets == 0; ++i) {
    DriverControls c = driver.step(wall, kDt);
    if (c.brake && !c.accel) {
      ++reversingFrames;
      EXPECT_TRUE(c.left);  // the target is right: back up with the wheel turned left
    }
    if (c.reset) ++resets;
  }
  EXPECT_GE(reversingFrames,
            static_cast<int>(tuning.triesBeforeReset * tuning.reverseSeconds * 60) - 2);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(driver.resets(), 1);

  // On its side the reset comes without the reversing.
  AutopilotDriver flipped(tuning);
  DriverView side = facingZ({0, 0, 40});
  side.up = {1, 0, 0};
  bool reset = false;
  for (int i = 0; i < 120 && !reset; ++i) {
    DriverControls c = flipped.step(side, kDt);
    EXPECT_FALSE(c.accel || c.brake);
    reset = c.reset;
  }
  EXPECT_TRUE(reset);
}

}  // namespace
}  // namespace ape
