// Test drives of the wheel model on a four-wheeled chassis in the real physics world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

constexpr float kG = 9.81f;

WheelFrictionCurve truckForwardCurve() {
  return {2.0f, 20000.0f, 20.0f, 5000.0f, 1.0f};
}

TEST(FrictionCurve, HitsItsKeyPointsAndIsOdd) {
  WheelFrictionCurve c = truckForwardCurve();
  struct Case {
    float slip;
    float value;
  } cases[] = {{0.0f, 0.0f},      {2.0f, 20000.0f},   {20.0f, 5000.0f},   {35.0f, 5000.0f},
               {500.0f, 5000.0f}, {-2.0f, -20000.0f}, {-20.0f, -5000.0f}, {-80.0f, -5000.0f}};
  for (const Case& k : cases) {
    EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-2f) << "slip " << k.slip;
  }
  for (float s : {0.3f, 1.0f, 1.9f, 2.5f, 11.0f, 19.0f}) {
    EXPECT_FLOAT_EQ(c.evaluate(-s), -c.evaluate(s)) << "slip " << s;
    EXPECT_GT(c.evaluate(s), 0.0f);
  }
}

TEST(FrictionCurve, IsFlatAtTheExtremumAndScalesWithStiffness) {
  WheelFrictionCurve c = truckForwardCurve();
  const float h = 1e-3f;
  float slope = (c.evaluate(2.0f + h) - c.evaluate(2.0f - h)) / (2 * h);
  EXPECT_LT(std::abs(slope), 0.001f * 20000.0f / 2.0f);
  float before = c.evaluate(1.5f);
  c.stiffness = 0.5f;
  EXPECT_FLOAT_EQ(c.evaluate(1.5f), 0.5f * before);
}

struct ChassisDrive : ::testing::Test {
  TestWorld world;
  TestChassis car;

  void place(float slopeDegrees = 0.0f, const Vec3& com = Vec3(0.0f, -0.8f, 0.0f)) {
    world.build([&] {
      makeGround(slopeDegrees);
      Quat tilt = math::angleAxis(-slopeDegrees, math::kRight);
      car = TestChassis::create(tilt * Vec3(0, 1.0f, 0), tilt, com);
    });
  }
};

TEST_F(ChassisDrive, SettlesAtTheCompressionItsSpringsGiveWithoutJitter) {
  // Centre of mass 0.3 m ahead of the middle: the front wheels carry more. Springs stiff
  // enough to carry the chassis within their travel.
  const float comZ = 0.3f;
  const float rate = 60000.0f;
  place(0.0f, Vec3(0, -0.8f, comZ));
  for (WheelCollider* w : car.wheels)
    w->suspensionSpring.spring = rate;
  world.seconds(5.0f);

  const float weight = TestChassis::kMass * kG;
  const float frontShare = (TestChassis::kWheelbase / 2 + comZ) / TestChassis::kWheelbase;
  const float front = 0.5f * 0.2f + weight * frontShare / 2 / rate;
  const float back = 0.5f * 0.2f + weight * (1 - frontShare) / 2 / rate;
  const float expected[4] = {front, front, back, back};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(car.wheels[i]->isGrounded());
    EXPECT_NEAR(car.wheels[i]->compression(), expected[i], 0.002f) << "wheel " << i;
  }
  EXPECT_GT(car.wheels[0]->compression() - car.wheels[2]->compression(), 0.005f);

  Vec3 start = car.root->transform().position();
  float lo = 1e9f;
  float hi = -1e9f;
  for (int i = 0; i < 50; ++i) {
    world.frame();
    lo = std::min(lo, car.wheels[0]->compression());
    hi = std::max(hi, car.wheels[0]->compression());
  }
  EXPECT_LT(hi - lo, 0.0005f);
  EXPECT_LT(math::distance(car.root->transform().position(), start), 0.0005f);
}

TEST_F(ChassisDrive, BumpStopCarriesWhatTheSpringsCannotAndCatchesADrop) {
  // The fixture's soft springs would need 0.25 m for the chassis; the stop takes over at
  // the 0.2 m travel.
  place();
  world.seconds(3.0f);
  for (WheelCollider* w : car.wheels) {
    EXPECT_GT(w->compression(), 0.2f);
    EXPECT_LT(w->compression(), 0.22f);
  }
  // Dropped from 3 m (7.7 m/s at the ground), it lands on the stops, not on its body box
  // (which touches when a wheel is compressed by the travel plus the radius).
  car.root->transform().setPosition(Vec3(0, 4.0f, 0));
  car.body->setVelocity(Vec3(0.0f));
  float deepest = 0;
  for (int i = 0; i < 3 * 60; ++i) {
    world.frame();
    for (WheelCollider* w : car.wheels)
      deepest = std::max(deepest, w->compression());
  }
  EXPECT_LT(deepest, 0.3f);
  EXPECT_LT(car.speed(), 0.05f) << "and comes to rest";
}

TEST_F(ChassisDrive, ReferenceForceMakesAPeakGripOfOne) {
  // A locked chassis sliding on a flat curve at stiffness 1 slows at about 1 g.
  place();
  const float f = WheelCollider::kReferenceForce;
  for (WheelCollider* w : car.wheels)
    w->forwardFriction = {0.05f, f, 0.1f, f, 1.0f};
  world.seconds(1.5f);
  car.setBrakeTorque(1e6f);
  car.body->setVelocity(Vec3(0, 0, 10.0f));
  world.seconds(0.5f);
  float decel = (10.0f - car.speed()) / 0.5f;
  EXPECT_NEAR(decel, kG, 0.08f * kG);
}

TEST_F(ChassisDrive, LockedWheelsSlideWithAlmostTheirPeakGrip) {
  // The truck's curve falls to a quarter of its peak at 20 m/s of slip; a sliding tyre
  // still brakes with at least 85% of the peak.
  place();
  world.seconds(1.5f);
  car.setBrakeTorque(1e6f);
  car.body->setVelocity(Vec3(0, 0, 25.0f));
  world.seconds(0.5f);
  float decel = (25.0f - car.speed()) / 0.5f;
  float peak = 20000.0f / WheelCollider::kReferenceForce * kG;
  EXPECT_GT(decel, 0.85f * peak);
  EXPECT_LT(decel, 1.02f * peak);
}

TEST_F(ChassisDrive, TorqueBeyondTheGripDoesNotSpinTheWheels) {
  struct Case {
    const char* what;
    float height;  // of the chassis origin; 0.9 stands on the ground
    bool wall;
  } cases[] = {
      {"from rest", 0.9f, false}, {"against a wall", 0.9f, true}, {"in the air", 30.0f, false}};
  for (const Case& k : cases) {
    TestWorld w;
    TestChassis c;
    w.build([&] {
      makeGround();
      if (k.wall) makeBox("Wall", Vec3(0, 1, 3.0f), Vec3(10, 2, 0.5f), 0.0f);
      c = TestChassis::create(Vec3(0, k.height, 0));
      for (WheelCollider* wc : c.wheels)
        wc->mass = 20.0f;  // a light wheel spins up at once
    });
    w.seconds(0.5f);
    c.setMotorTorque(100000.0f);  // many times what the tyres can put down
    float worst = 0;
    for (int i = 0; i < 90; ++i) {
      w.frame();
      if (i < 30) continue;  // past the step in which the wall stops it
      float road = c.body->velocity().z;
      for (WheelCollider* wc : c.wheels)
        worst = std::max(worst, std::abs(wc->rpm() * 2 * math::kPi / 60 * wc->radius - road));
    }
    // Within the extremum slip of the road (and what one step of tyre push adds against a
    // wall that stops the body after the wheels have turned).
    EXPECT_LE(worst, c.wheels[0]->forwardFriction.extremumSlip + 0.5f) << k.what;
    if (!k.wall && k.height < 1) {
      // The tyres put down their grip: the chassis pulls away at about its peak.
      float peak = 20000.0f / WheelCollider::kReferenceForce * kG;
      EXPECT_NEAR(c.speed(), peak * 1.5f, 0.15f * peak * 1.5f) << k.what;
    }
  }
}

TEST_F(ChassisDrive, BrakedOnSlopesHoldsWithinACentimetre) {
  for (float slope : {10.0f, 20.0f, 30.0f}) {
    TestWorld w;
    TestChassis c;
    Quat tilt = math::angleAxis(-slope, math::kRight);
    w.build([&] {
      makeGround(slope);
      c = TestChassis::create(tilt * Vec3(0, 1.0f, 0), tilt);
      c.setBrakeTorque(8000.0f);
    });
    w.seconds(2.0f);
    Vec3 parked = c.root->transform().position();
    w.seconds(10.0f);
    EXPECT_LT(math::distance(c.root->transform().position(), parked), 0.01f) << slope << " degrees";
  }
}

TEST_F(ChassisDrive, UnbrakedOnTenDegreesRollsAway) {
  place(10.0f);
  world.seconds(1.0f);
  Vec3 start = car.root->transform().position();
  world.seconds(3.0f);
  Vec3 end = car.root->transform().position();
  EXPECT_LT(end.z - start.z, -2.0f) << "rolls down the slope (toward -Z)";
  EXPECT_GT(car.wheels[2]->rpm(), -1e9f);
  EXPECT_LT(car.wheels[2]->rpm(), -10.0f) << "wheels roll backwards with it";
}

TEST_F(ChassisDrive, AStillWheelSeesItsGroundMoveResizeAppearAndGo) {
  // A kinematic chassis held still casts the very same rays every step, so its wheels may
  // take their last answers again: each change of what lies under them must still show.
  GameObject* ground = nullptr;
  world.build([&] {
    ground = makeGround();
    car = TestChassis::create(Vec3(0, 1.0f, 0));
  });
  car.body->setKinematic(true);
  world.seconds(0.2f);
  WheelCollider& w = *car.wheels[0];
  ASSERT_TRUE(w.isGrounded());
  const float rest = w.compression();
  auto expectCompression = [&](float want, const char* when) {
    world.frame();
    world.frame();
    ASSERT_TRUE(w.isGrounded()) << when;
    EXPECT_NEAR(w.compression(), want, 1e-4f) << when;
  };

  Vec3 at = ground->transform().position();
  ground->transform().setPosition(at - Vec3(0, 0.05f, 0));
  expectCompression(rest - 0.05f, "ground lowered");
  ground->transform().setPosition(at);
  expectCompression(rest, "ground back");

  auto& box = *ground->getComponent<BoxCollider>();
  Vec3 size = box.size();
  box.setSize(size + Vec3(0, 0.06f, 0));  // the top rises by half of it
  expectCompression(rest + 0.03f, "ground resized");
  box.setSize(size);
  expectCompression(rest, "ground size back");

  // A plank under the front right wheel only, its top 4 cm above the ground.
  Vec3 wheelAt = w.transform().position();
  GameObject* plank =
      makeBox("Plank", Vec3(wheelAt.x, 0.02f, wheelAt.z), Vec3(0.4f, 0.04f, 0.4f), 0.0f);
  expectCompression(rest + 0.04f, "plank put under it");
  WheelHit hit;
  ASSERT_TRUE(w.getGroundHit(hit));
  EXPECT_EQ(hit.collider, plank->getComponent<BoxCollider>());
  EXPECT_NEAR(car.wheels[1]->compression(), rest, 1e-4f) << "the other front wheel";
  destroy(plank);
  expectCompression(rest, "plank gone");
}

TEST_F(ChassisDrive, KinematicBodysWheelsMoveNothingAndLettingGoDoesNotJump) {
  place();
  car.setBrakeTorque(8000.0f);
  world.seconds(2.0f);
  Vec3 parked = car.root->transform().position();

  // Carried by its transform, with the wheels driving and steering: it goes exactly where
  // it is put, and the wheels still see the ground under them.
  car.body->setKinematic(true);
  car.setBrakeTorque(0.0f);
  car.setMotorTorque(15000.0f);
  car.setSteer(20.0f);
  for (int i = 1; i <= 30; ++i) {
    car.root->transform().setPosition(parked + Vec3(0, 0, 0.01f * static_cast<float>(i)));
    world.frame();
    ASSERT_EQ(car.root->transform().position(), parked + Vec3(0, 0, 0.01f * static_cast<float>(i)));
  }
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  EXPECT_GT(car.wheels[0]->rpm(), 50.0f) << "a driven wheel in no grip spins up";

  car.root->transform().setPosition(parked);
  car.setMotorTorque(0.0f);
  car.setSteer(0.0f);
  car.setBrakeTorque(8000.0f);
  world.seconds(0.3f);  // the brakes stop the spinning wheels
  EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
  car.body->setKinematic(false);
  world.seconds(0.5f);
  EXPECT_LT(math::distance(car.root->transform().position(), parked), 0.005f);
  EXPECT_LT(car.speed(), 0.05f);
}

}  // namespace
}  // namespace ape::test
