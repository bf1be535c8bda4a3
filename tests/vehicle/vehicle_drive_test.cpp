// Test drives of the truck through its controller, on a long flat road in the real physics
// world: set the pedals, run the loop for some seconds, then look.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "tests/vehicle/test_truck.h"

namespace ape::test {
namespace {

using ::testing::ElementsAre;

// The truck stands settled on its springs when a test begins, so speeds and wheel contact are not
// disturbed by the first drop. Pedals are set on vc directly, which works because the truck is in
// touch mode.
struct TruckDrive : ::testing::Test {
  TestWorld world;
  TestTruck truck;
  VehicleControl* vc = nullptr;

  void SetUp() override {
    world.build([&] {
      makeGround(0.0f, Vec3(0, 0, 1500), Vec3(400, 2, 3200));
      truck = TestTruck::create();
    });
    vc = truck.control;
    world.seconds(1.0f);  // settle on the springs
  }

  // Holds the forward pedal until the speed (in speed units) is reached.
  void driveUpTo(float target, float maxSeconds = 10.0f) {
    vc->accelFwd = 1;
    // A frame is 1/60 s, so the default 10 s allows 600 frames. The pedal is still down afterwards
    // and the caller has to release it.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && vc->speed < target; ++i)
      world.frame();
    // A fatal check in a helper ends only the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_GE(vc->speed, target);
  }
  Vec3 position() const { return truck.root->transform().position(); }
  Vec3 velocity() const { return truck.body->velocity(); }
};

TEST_F(TruckDrive, FullPedalFromRestShiftsUpThroughTheGearsAndLevelsOff) {
  // The stock truck's 1000 kg wheels take most of its drive to spin up: a limit of 110
  // lets it level off within the drive.
  vc->carSetting.LimitForwardSpeed = 110.0f;
  vc->accelFwd = 1;
  std::vector<int> gears;
  float speedAt3s = 0;
  for (int frame = 1; frame <= 25 * 60; ++frame) {
    world.frame();
    bool moved = vc->currentGear != (gears.empty() ? 0 : gears.back());
    if (moved) gears.push_back(vc->currentGear);
    if (frame == 3 * 60) speedAt3s = vc->speed;
  }
  EXPECT_THAT(gears, ElementsAre(1, 2, 3, 4, 5));
  EXPECT_GT(position().z, 500.0f) << "it went forward";
  EXPECT_LT(std::abs(position().x), 2.0f) << "and straight";
  EXPECT_GT(speedAt3s, 15.0f);

  float before = vc->speed;
  world.seconds(2.0f);
  EXPECT_NEAR(vc->speed, before, 0.02f * before) << "levelled off";
  EXPECT_NEAR(vc->speed, vc->carSetting.LimitForwardSpeed, 5.0f);
}

TEST_F(TruckDrive, ReleasingThePedalCoastsDownSlowly) {
  driveUpTo(80.0f, 20.0f);
  vc->accelFwd = 0;
  float before = vc->speed;
  world.seconds(2.0f);
  float lost = before - vc->speed;
  EXPECT_GT(lost, 1.0f);
  EXPECT_LT(lost, 0.35f * before) << "far slower than braking";
  EXPECT_GT(vc->currentGear, 0) << "still in a forward gear";
}

TEST_F(TruckDrive, ReversePedalAtSpeedBrakesToAStopThenReverses) {
  driveUpTo(50.0f);
  vc->accelFwd = 0;
  vc->accelBack = -1;
  // A negative value means not stopped yet; it ends the loop when replaced and fails the assertion
  // if it never is.
  float stoppedAfter = -1;
  for (int frame = 1; frame <= 10 * 60 && stoppedAfter < 0; ++frame) {
    world.frame();
    if (vc->speed < 1) stoppedAfter = static_cast<float>(frame) / 60.0f;
  }
  ASSERT_GT(stoppedAfter, 0.0f) << "it stops";
  EXPECT_LT(stoppedAfter, 5.0f);
  // This has to be read at the moment of stopping, since the brake lights are out again once the
  // truck reverses.
  EXPECT_GT(truck.brakeLights[0]->intensity, 7.9f) << "brake lights while stopping";

  world.seconds(3.0f);
  EXPECT_EQ(vc->currentGear, 0);
  EXPECT_TRUE(vc->Backward);
  // The sign of z gives the direction, which a plain speed would not show.
  EXPECT_LT(velocity().z, -2.0f) << "reversing";
  for (Light* l : truck.reverseLights) {
    EXPECT_FLOAT_EQ(l->intensity, 8.0f);
    EXPECT_TRUE(l->enabled());
  }
  for (Light* l : truck.brakeLights) {
    EXPECT_FLOAT_EQ(l->intensity, 0.0f);
    EXPECT_FALSE(l->enabled());
  }
  EXPECT_LT(vc->speed, vc->carSetting.LimitBackwardSpeed + 2.0f);
}

TEST_F(TruckDrive, HandBrakeWithNoThrottleStopsIt) {
  driveUpTo(25.0f);
  // The front brake torque is taken before the hand brake goes on, to show that only the rear pair
  // changes.
  float frontBrake = truck.wheel(0).brakeTorque;
  vc->accelFwd = 0;
  vc->brake = true;
  world.seconds(6.0f);
  EXPECT_LT(vc->speed, 0.5f);
  EXPECT_FLOAT_EQ(truck.wheel(2).brakeTorque, vc->carSetting.brakePower);
  EXPECT_FLOAT_EQ(truck.wheel(3).brakeTorque, vc->carSetting.brakePower);
  EXPECT_FLOAT_EQ(truck.wheel(0).brakeTorque, frontBrake) << "front wheels keep theirs";
}

TEST_F(TruckDrive, TurnsRightOnACircleTheWheelbaseGivesAtLowSpeed) {
  // 15 degrees of steer at 3 m/s: the front wheels get 0.6 x 25 degrees below speed 25.
  const float steerDegrees = 15.0f;
  // Steer is a share of the largest angle: 15 / 25 = 0.6.
  vc->steerAmount = steerDegrees / vc->carSetting.maxSteerAngle;
  float yawRate = 0;
  float speed = 0;
  int samples = 0;
  for (int frame = 1; frame <= 10 * 60; ++frame) {
    // A cruise control on the pedal holds 3 m/s.
    vc->accelFwd = truck.metresPerSecond() < 3.0f ? 1.0f : 0.0f;
    world.frame();
    // The first 6 s let speed and turn settle. The remaining 4 s give 240 samples, whose mean
    // evens out the pedal switching on and off.
    if (frame > 6 * 60) {
      yawRate += truck.body->angularVelocity().y;
      speed += truck.metresPerSecond();
      ++samples;
    }
  }
  yawRate /= static_cast<float>(samples);
  speed /= static_cast<float>(samples);
  EXPECT_NEAR(speed, 3.0f, 0.3f);
  EXPECT_GT(yawRate, 0.0f) << "positive steer turns right";
  // A vehicle with steered front wheels turns on a radius of wheelbase / tan(angle), here about
  // 3.73 wheelbases. The driven radius is speed / yaw rate, and 10 percent is left for tyre slip.
  float expected = TestChassis::kWheelbase / std::tan(steerDegrees * math::kDeg2Rad);
  EXPECT_NEAR(speed / yawRate, expected, 0.1f * expected);
  EXPECT_GT(position().x, 2.0f);
}

TEST_F(TruckDrive, SwitchingInputOffRollsItToAStop) {
  driveUpTo(30.0f);
  vc->activeControl = false;  // the pedal stays down, but nobody listens
  world.seconds(0.1f);
  EXPECT_EQ(vc->accel, 0.0f);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(truck.wheel(i).brakeTorque, 1000.0f) << "wheel " << i;
  // The released pedal's brake rolls it to a stop, it does not brake hard (the default
  // 1000 kg wheels of this truck add their spin to the mass it slows: about 0.05 g).
  world.seconds(4.0f);
  EXPECT_GT(vc->speed, 5.0f);
  world.seconds(30.0f);
  EXPECT_LT(vc->speed, 0.5f);
}

TEST_F(TruckDrive, KeyboardModeReadsTheNamedAxesAndKeys) {
  // From here on the controller takes its input from the axes and keys and not from the touch
  // fields.
  vc->controlMode = ControlMode::simple;
  Input::setAxis("Vertical", 1.0f);
  Input::setAxis("Horizontal", 0.5f);
  world.seconds(2.0f);
  EXPECT_GT(position().z, 3.0f);
  EXPECT_FLOAT_EQ(vc->steer, 0.5f);
  Input::setAxis("Vertical", 0.0f);
  Input::setButton("Jump", true);
  Input::setKey(KeyCode::RightShift, true);
  // Two frames are 33 ms and a physics step is 20 ms.
  world.frames(2);  // at least one physics step
  EXPECT_TRUE(vc->brake);
  EXPECT_TRUE(vc->shift);
  vc->brake = false;
  vc->shift = false;
  vc->accelFwd = 1;  // touch inputs are not read in this mode
  // With axes and keys released, the only throttle left is the touch field, and accel must stay 0
  // in spite of it.
  Input::reset();
  world.frames(2);
  EXPECT_FALSE(vc->brake);
  EXPECT_EQ(vc->accel, 0.0f);
}

TEST_F(TruckDrive, InTheAirTheWheelsDropAndPushTheBodyDown) {
  truck.root->transform().setPosition(Vec3(0, 60, 0));
  truck.body->setVelocity(Vec3(0.0f));
  // A few frames let the controller notice that the wheels have left the ground before the fall is
  // timed.
  world.frames(3);
  float v0 = velocity().y;
  world.seconds(1.0f);
  float a = (v0 - velocity().y) / 1.0f;
  // Each wheel in the air pushes down with 5000, so the body gains 4 x 5000 / 1500 = 13.33 on top
  // of gravity, about 23.14 in all. In a second that is under 12 m, well within the 60 m drop.
  EXPECT_NEAR(a, 9.81f + 4 * 5000.0f / TestTruck::kMass, 0.3f);
  for (int i = 0; i < 4; ++i) {
    const WheelComponent& w = vc->wheels[static_cast<std::size_t>(i)];
    // The body is falling, so the wheel height is measured in the truck's own space.
    Vec3 local = truck.root->transform().inverseTransformPoint(
        truck.models[static_cast<std::size_t>(i)]->position());
    EXPECT_NEAR(local.y, w.startPos.y - vc->carWheels.setting.Distance, 1e-4f) << "wheel " << i;
    EXPECT_FALSE(w.collider->isGrounded());
  }
}

TEST_F(TruckDrive, RunningIntoAParkedTruckCostsBothGripForAWhile) {
  TestTruck other;
  world.build([&] {
    // Both trucks are 4.4 long, so 12 between their centres leaves about 7.6 to gather speed.
    other = TestTruck::create(Vec3(0, 1.0f, 12.0f));
    other.control->activeControl = false;
  });
  world.seconds(1.0f);
  driveUpTo(15.0f);
  // The pedal is released before the hit, and the truck rolls into the other one.
  vc->accelFwd = 0;
  world.seconds(1.5f);
  EXPECT_GT(other.control->slip2, 0.0f) << "the parked truck lost grip";
  // Each controller lowers the grip of the one it touches, so a loss on both sides shows that both
  // handlers ran.
  EXPECT_GT(vc->slip2, 0.0f) << "and so did the one that hit it";

  // Decayed back to 0 once apart.
  vc->accelBack = -1;
  // The trucks must part first, because a lasting touch keeps setting the value.
  world.seconds(3.0f);
  vc->accelBack = 0;
  world.seconds(2.0f);
  // The decay has to end at exactly 0 and not just come close to it.
  EXPECT_EQ(vc->slip2, 0.0f);
}

}  // namespace
}  // namespace ape::test
