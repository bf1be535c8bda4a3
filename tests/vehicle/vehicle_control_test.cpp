// The controller's own rules, case by case. Each case builds a truck in a fresh world,
// sets the state the rule looks at, runs one controller step (or a few seconds of the
// loop), and checks what the rule says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "tests/vehicle/test_truck.h"

namespace ape::test {
namespace {

// The world is declared first and so destroyed last, after the members that point into it. A rig
// is built anew for each case, so no gear, timer or slip carries over.
struct Rig {
  TestWorld world;
  TestTruck truck;
  VehicleControl* vc = nullptr;

  explicit Rig(bool automatic = true) {
    world.build([&] {
      makeGround();
      truck = TestTruck::create(Vec3(0, 1.0f, 0), 0.0f, automatic);
    });
    vc = truck.control;
  }
  // One controller step, as the physics step runs it, without moving the world.
  void step() { vc->FixedUpdate(); }
};

// The reverse pedal counts only when the forward pedal is at 0: 0.3 with -0.8 gives 0.3, not their
// sum of -0.5.
TEST(VehicleRules, TheForwardPedalWinsOverTheReversePedal) {
  struct Case {
    float fwd, back, accel;
  } cases[] = {{1, -1, 1}, {0, -1, -1}, {0.5f, 0, 0.5f}, {0, 0, 0}, {0.3f, -0.8f, 0.3f}};
  for (const Case& c : cases) {
    Rig rig;
    // A fresh automatic stands in gear 0, so the forward gear has to be set by hand.
    rig.vc->currentGear = 1;
    rig.vc->shiftDelay = 1e9f;  // no gear change, so the reversing rule stays out of it
    rig.vc->accelFwd = c.fwd;
    rig.vc->accelBack = c.back;
    rig.step();
    EXPECT_FLOAT_EQ(rig.vc->accel, c.accel) << c.fwd << " / " << c.back;
  }
}

TEST(VehicleRules, AnAutomaticAtRestShiftsOutOfGearZeroOnTheFirstPedalStep) {
  Rig rig;
  // Gear 0 without NeutralGear is reverse, the gear in which a pedal value could be flipped.
  ASSERT_EQ(rig.vc->currentGear, 0);
  ASSERT_FALSE(rig.vc->NeutralGear);
  rig.vc->accelFwd = 1;
  // Within the step the shift has to come before the torque is worked out; the other way round the
  // first step would push the truck backward.
  rig.step();
  EXPECT_EQ(rig.vc->currentGear, 1);
  EXPECT_FLOAT_EQ(rig.vc->accel, 1.0f) << "not flipped by the reversing rule";
  for (int i = 0; i < 4; ++i)
    EXPECT_GT(rig.truck.wheel(i).motorTorque, 0.0f) << "drives forward in that same step";

  // From rest in gear 1, the reverse pedal drops to gear 0 at once, outside the lock-out.
  rig.world.seconds(1.2f);
  rig.vc->accelFwd = 0;
  rig.vc->accelBack = -1;
  // The truck has been driving for 1.2 s, so its speed is taken away to make this a case of rest
  // again.
  rig.truck.body->setVelocity(Vec3(0.0f));
  rig.step();
  EXPECT_EQ(rig.vc->currentGear, 0);
}

TEST(VehicleRules, NitroBurnsOnlyAboveSpeedFiftyInGearTwoAndUpGoingStraight) {
  struct Case {
    float speed;
    int gear;
    float steer;
    bool burns;
  } cases[] = {{49.9f, 2, 0, false}, {50.1f, 2, 0, true},   {80, 3, 0.1f, true},
               {80, 1, 0, false},    {80, 2, 0.25f, false}, {50.1f, 5, -0.19f, true}};
  for (const Case& c : cases) {
    Rig rig;
    VehicleControl& vc = *rig.vc;
    vc.shifmotor = true;
    vc.shift = true;
    vc.currentGear = c.gear;
    vc.motorRPM = 2000;  // between the shift points: the gearbox stays put
    vc.steer = c.steer;
    // The steer and its input get the same value, so a step that moves one toward the other leaves
    // the case as it is.
    vc.steerAmount = c.steer;
    vc.accelFwd = 1;
    // Controller speed is 2.7 times metres per second, so 50.1 is about 18.56 m/s. The step must
    // measure the speed before it decides on nitro, because only the body is told of it here.
    rig.truck.body->setVelocity(Vec3(0, 0, c.speed / 2.7f));
    rig.step();
    std::string label = "speed " + std::to_string(c.speed) + " gear " + std::to_string(c.gear);
    // Burning raises the torque from 120 to 150 in the same step. The charge, the sound and the
    // flames must agree with it.
    EXPECT_FLOAT_EQ(vc.curTorque, c.burns ? 150.0f : 120.0f) << label;
    EXPECT_EQ(vc.powerShift < 100.0f, c.burns) << label;
    EXPECT_EQ(vc.carSounds.nitro->isPlaying(), c.burns) << label;
    EXPECT_EQ(vc.carParticles.shiftParticle1->rate > 0, c.burns) << label;
  }
}

// A step lasts 0.02 s, so each one burns 0.8 and gives back 0.4: 50 steps take 100 to 60, and 50
// more bring it to 80.
TEST(VehicleRules, NitroDrainsFortyPerSecondAndRefillsTwenty) {
  Rig rig;
  VehicleControl& vc = *rig.vc;
  vc.shifmotor = true;
  vc.shift = true;
  vc.currentGear = 3;
  vc.motorRPM = 2000;
  for (int i = 0; i < 50; ++i) {  // one second of steps at speed 80
    // The speed is set again before each step, so nothing the step does to the body can drop it
    // below 50 and stop the burn.
    rig.truck.body->setVelocity(Vec3(0, 0, 80 / 2.7f));
    rig.step();
  }
  EXPECT_NEAR(vc.powerShift, 60.0f, 0.01f);
  vc.shift = false;
  for (int i = 0; i < 50; ++i)
    rig.step();
  EXPECT_NEAR(vc.powerShift, 80.0f, 0.01f);
}

// The smallest starting value that the smoothing step turns into exactly `target` when
// the wheels stand still.
float motorRpmBefore(float target) {
  // Division and multiplication both round, so this first guess can land a hair off, and the loops
  // then walk it one float at a time. It matters at 5500, which stays as it is while anything
  // above falls to 5200. For 2000 the start is about 2105.26.
  float m = target / 0.95f;
  while (m * 0.95f < target)
    m = std::nextafter(m, 1e9f);
  while (m * 0.95f > target)
    m = std::nextafter(m, 0.0f);
  return m;
}

// The clamp comes before the efficiency is picked: 5600 falls to 5200 and then uses the 0.1 band,
// not the 0.05 of 5500.
TEST(VehicleRules, EngineRpmIsClampedAndPicksItsEfficiencyBand) {
  struct Case {
    float smoothed;  // engine RPM after this step's smoothing
    float rpm;       // what the step leaves
    float efficiency;
  } cases[] = {{5600, 5200, 0.1f}, {5500, 5500, 0.05f}, {2000, 2000, 1.0f},
               {1749, 1749, 0.9f}, {100, 100, 0.6f},    {5499, 5499, 0.05f}};
  for (const Case& c : cases) {
    Rig rig;
    VehicleControl& vc = *rig.vc;
    vc.currentGear = 1;    // ratio 9
    vc.shiftDelay = 1e9f;  // hold the gear
    vc.motorRPM = motorRpmBefore(c.smoothed);
    vc.accelFwd = 1;
    rig.step();
    // Turning wheels would add their share to the smoothing and the prepared RPM would be off, so
    // the case stops here if they move.
    ASSERT_EQ(rig.truck.wheel(2).rpm(), 0.0f) << "wheels at rest";
    EXPECT_FLOAT_EQ(vc.motorRPM, c.rpm) << c.smoothed;
    // Torque is engine torque times gear ratio times efficiency: 120 x 9 x 1.0 = 1080 at 2000 rpm,
    // and 54 at 5500.
    EXPECT_FLOAT_EQ(rig.truck.wheel(2).motorTorque, 120.0f * 9.0f * c.efficiency) << c.smoothed;
  }
}

TEST(VehicleRules, AManualGearboxWalksReverseNeutralFirstAndBack) {
  Rig rig(false);
  VehicleControl& vc = *rig.vc;
  auto gear = [&] {
    // Gear number 0 stands for both reverse and neutral; only the flag tells them apart.
    if (vc.currentGear == 0) return std::string(vc.NeutralGear ? "N" : "R");
    return std::to_string(vc.currentGear);
  };
  ASSERT_EQ(gear(), "N") << "a manual truck starts in neutral";
  struct Step {
    bool up;
    const char* after;
    // The second down-shift is already in reverse, so it changes nothing and must stay silent.
    bool sounds;
  } walk[] = {{false, "R", true}, {false, "R", false}, {true, "N", true},  {true, "1", true},
              {true, "2", true},  {false, "1", true},  {false, "N", true}, {false, "R", true}};
  for (const Step& s : walk) {
    rig.world.seconds(1.1f);  // past the lock-out of the last shift
    // The shift clip lasts 2 s and the wait is only 1.1 s, so without this the last shift could
    // still be heard and pass for this one.
    vc.carSounds.switchGear->stop();
    s.up ? vc.ShiftUp() : vc.ShiftDown();
    EXPECT_EQ(gear(), s.after);
    EXPECT_EQ(vc.carSounds.switchGear->isPlaying(), s.sounds) << "after " << s.after;
  }
}

TEST(VehicleRules, ShiftsInsideTheLockOutOrPastTheTopAreIgnored) {
  Rig rig(false);
  VehicleControl& vc = *rig.vc;
  // A manual truck starts in neutral; both fields are needed to put it in gear 2.
  vc.NeutralGear = false;
  vc.currentGear = 2;
  vc.ShiftUp();
  EXPECT_EQ(vc.currentGear, 3);
  vc.ShiftUp();  // less than a second later
  EXPECT_EQ(vc.currentGear, 3);
  // An up-shift locks the gearbox for a second, so 1.1 s is just enough to leave that behind.
  rig.world.seconds(1.1f);
  vc.ShiftDown();
  EXPECT_EQ(vc.currentGear, 2);
  rig.world.seconds(0.2f);  // a down-shift locks for 0.1 s only
  vc.ShiftDown();
  EXPECT_EQ(vc.currentGear, 1);

  vc.currentGear = 5;
  rig.world.seconds(1.1f);
  vc.carSounds.switchGear->stop();
  // Gear 5 is the top. The lock-out has passed, so only the end of the gear list can refuse this
  // shift.
  vc.ShiftUp();
  EXPECT_EQ(vc.currentGear, 5);
  EXPECT_FALSE(vc.carSounds.switchGear->isPlaying());
}

// Above speed 25 the full angle is 25 / (speed / 25), and never under 1: 50 gives 12.5, 125 gives
// 5, and 2000 would give about 0.31 but stays at 1.
TEST(VehicleRules, SteeringIsLimitedByTheSpeed) {
  struct Case {
    float speed;
    float angle;  // front wheels at full steer
  } cases[] = {{0, 25}, {24, 25}, {50, 12.5f}, {125, 5}, {625, 1}, {2000, 1}};
  for (const Case& c : cases) {
    Rig rig;
    rig.vc->steer = 1;
    rig.vc->steerAmount = 1;
    rig.truck.body->setVelocity(Vec3(0, 0, c.speed / 2.7f));
    rig.step();
    EXPECT_NEAR(rig.truck.wheel(0).steerAngle, c.angle, 1e-3f) << "speed " << c.speed;
    EXPECT_EQ(rig.truck.wheel(2).steerAngle, 0.0f) << "rear wheels do not steer";
  }
}

TEST(VehicleRules, GripTargetWhileRollingChangesAboveSpeedHundred) {
  struct Case {
    float speed;
    float steer;
  } cases[] = {{100, 0.5f}, {100.5f, 0.5f}, {150, 0.5f}, {40, 0}};
  for (const Case& c : cases) {
    Rig rig;
    VehicleControl& vc = *rig.vc;
    vc.slip = 1.5f;
    vc.steer = vc.steerAmount = c.steer;
    vc.accelFwd = 0.1f;
    vc.currentGear = 1;
    vc.shiftDelay = 1e9f;
    // The last speed equals the present one, so the rule for hard deceleration does not touch the
    // slip in this step.
    vc.lastSpeed = c.speed;
    rig.truck.body->setVelocity(Vec3(0, 0, c.speed / 2.7f));
    rig.step();
    // The speed is read back because dividing and multiplying by 2.7 can round 100 to either side
    // of the limit, and the expected target has to follow what the controller saw.
    float speed = vc.speed;
    float expected = speed <= 100 ? 1.5f : std::abs(c.steer) + 1;
    // Four wheel passes of slip = lerp(slip, target, 0.02) from 1.5.
    float slip = 1.5f;
    for (int i = 0; i < 4; ++i)
      slip = math::lerp(slip, expected, 0.02f);
    EXPECT_NEAR(vc.slip, slip, 1e-5f) << "speed " << speed;
  }
}

// Losing 30 in one step sets the slip to lastSpeed / 15 = 6. The four wheel passes keep 0.98 of
// the distance to 1.5 each time, which leaves about 5.65.
TEST(VehicleRules, AHardDecelerationCostsGrip) {
  Rig rig;
  VehicleControl& vc = *rig.vc;
  vc.slip = 1.5f;
  vc.lastSpeed = 90;
  rig.truck.body->setVelocity(Vec3(0, 0, 60 / 2.7f));  // speed 60: 30 below the last step
  rig.step();
  // lastSpeed / 15 = 6, then four rolling passes drift it toward 1.5.
  float slip = 6.0f;
  for (int i = 0; i < 4; ++i)
    slip = math::lerp(slip, 1.5f, 0.02f);
  EXPECT_NEAR(vc.slip, slip, 1e-4f);
}

TEST(VehicleRules, TouchingAnotherVehicleCostsItGripAndDampsThisOne) {
  struct Case {
    bool otherIsVehicle;
    Vec3 relativeVelocity;
    // The loss is the length of the relative velocity, at most 10: (3, 4, 0) gives 5 and 25 gives
    // 10.
    float slip2;  // the other's after the first touch
  } cases[] = {
      {true, {3, 4, 0}, 5}, {true, {0, 0, 25}, 10}, {true, {0, 0, 0}, 0}, {false, {0, 0, 25}, 0}};
  for (const Case& c : cases) {
    Rig rig;
    TestTruck other;
    GameObject* wall = nullptr;
    rig.world.build([&] {
      // The other truck and the wall stand 10 units to either side and no physics runs, so the
      // collision made by hand below is the only contact.
      other = TestTruck::create(Vec3(10, 1, 0));
      wall = makeBox("Wall", Vec3(-10, 1, 0), Vec3(1, 2, 4), 0.0f);
    });
    rig.truck.body->setVelocity(Vec3(1, 2, 3));
    rig.truck.body->setAngularVelocity(Vec3(0.2f, 0.4f, 0.6f));
    Collision hit;
    hit.collider =
        c.otherIsVehicle ? other.root->getComponent<Collider>() : wall->getComponent<Collider>();
    hit.relativeVelocity = c.relativeVelocity;
    rig.vc->OnCollisionEnter(hit);

    EXPECT_FLOAT_EQ(other.control->slip2, c.slip2);
    Vec3 v = rig.truck.body->velocity();
    Vec3 w = rig.truck.body->angularVelocity();
    if (c.otherIsVehicle) {
      // The upward speed is halved, 2 to 1, and the rest is kept. The spin is halved too, with x
      // and z turned round.
      EXPECT_EQ(v, Vec3(1, 1, 3));
      EXPECT_EQ(w, Vec3(-0.1f, 0.2f, -0.3f));
      // A lasting touch sets a flat 5, whatever the first touch left: 10 comes down and 0 goes up.
      rig.vc->OnCollisionStay(hit);
      EXPECT_FLOAT_EQ(other.control->slip2, 5.0f) << "while the touch lasts";
    } else {
      EXPECT_EQ(v, Vec3(1, 2, 3)) << "scenery changes nothing";
      EXPECT_EQ(w, Vec3(0.2f, 0.4f, 0.6f));
    }
    // A controller writes only to the vehicle it touched. Its own loss would come from the handler
    // of the other one.
    EXPECT_EQ(rig.vc->slip2, 0.0f);
  }
}

TEST(VehicleRules, AnUndrivenTruckIgnoresThePedal) {
  Rig rig;
  rig.vc->carWheels.wheels.frontWheelDrive = false;
  rig.vc->carWheels.wheels.backWheelDrive = false;
  rig.vc->accelFwd = 1;
  rig.step();
  // With neither axle driven the pedal value itself is dropped, not just the torque.
  EXPECT_EQ(rig.vc->accel, 0.0f);
}

TEST(VehicleRules, TheFirstHandBrakeStepHasFiniteGrip) {
  Rig rig;
  rig.vc->brake = true;
  rig.step();
  for (int i = 0; i < 4; ++i) {
    float s = rig.truck.wheel(i).forwardFriction.stiffness;
    EXPECT_TRUE(std::isfinite(s)) << "wheel " << i;
    EXPECT_GT(s, 0.0f);
  }
  // Grip under the hand brake is 2 divided by a small slip value. The first step uses 0.01 and
  // gets 200; a divisor of 0 would give infinity.
  EXPECT_FLOAT_EQ(rig.truck.wheel(0).forwardFriction.stiffness, 2.0f / 0.01f);
}

TEST(VehicleRules, SetUpBuildsOneNamedColliderPerWheelAtItsModel) {
  Rig rig;
  const char* names[4] = {"WheelFRWheelCollider", "WheelFLWheelCollider", "WheelBRWheelCollider",
                          "WheelBLWheelCollider"};
  for (int i = 0; i < 4; ++i) {
    const WheelComponent& w = rig.vc->wheels[static_cast<std::size_t>(i)];
    ASSERT_TRUE(w.collider);
    EXPECT_EQ(w.collider->gameObject().name(), names[i]);
    // The collider hangs on the truck and not on the wheel model, so the model can spin and steer
    // without turning the collider.
    EXPECT_EQ(w.collider->transform().parent(), &rig.truck.root->transform());
    EXPECT_EQ(w.startPos, rig.truck.models[static_cast<std::size_t>(i)]->localPosition());
    EXPECT_FLOAT_EQ(w.pos_y, w.startPos.y);
    // Only indices 0 and 1, the front wheels, may steer.
    EXPECT_FLOAT_EQ(w.maxSteer, i < 2 ? 25.0f : 0.0f);
    EXPECT_FLOAT_EQ(w.collider->radius, 0.4f);
    EXPECT_FLOAT_EQ(w.collider->suspensionDistance, 0.2f);
    EXPECT_FLOAT_EQ(w.collider->sidewaysFriction.asymptoteValue, 7500.0f);
  }
  // Earlier tests had controllers of their own, so this also shows that the instance was free
  // again for the new world.
  EXPECT_EQ(VehicleControl::instance.get(), rig.vc) << "the first controller";
}

TEST(VehicleRules, WheelModelsShowTheSpinAndSteerOfEachStep) {
  // The model's rotation is rebuilt only when the angles change: it must still follow a
  // wheel that stood still and starts again, and win over a rotation set by other code.
  Rig rig;
  auto shown = [&](int i) {
    const WheelComponent& w = rig.vc->wheels[static_cast<std::size_t>(i)];
    // The first angle is the rolling of the wheel and the second its steering; the wheel never
    // leans.
    return math::fromEuler(w.rotation, w.rotation2, 0);
  };
  auto expectShown = [&](const char* when) {
    for (int i = 0; i < 4; ++i) {
      // The comparison is exact, so the expected rotation is brought to unit length first.
      Quat q = glm::normalize(shown(i));
      Quat m = rig.truck.models[static_cast<std::size_t>(i)]->localRotation();
      EXPECT_EQ(m, q) << when << ", wheel " << i;
    }
  };
  rig.step();
  // The second step finds the same angles and takes the path that rebuilds nothing.
  rig.step();
  expectShown("standing");
  // The angles stay the same here, so comparing only them would leave this foreign rotation in
  // place.
  rig.truck.models[0]->setLocalRotation(math::fromEuler(0, 90, 0));
  rig.step();
  expectShown("after other code turned a model");
  for (int i = 0; i < 4; ++i) {
    rig.vc->wheels[static_cast<std::size_t>(i)].rotation = 10.0f * static_cast<float>(i + 1);
    rig.truck.wheel(i).steerAngle = 20.0f;
  }
  rig.step();
  expectShown("spun and steered");
  // Comparing model and angles would also pass if neither had turned, so one wheel is checked
  // against the identity rotation.
  EXPECT_NE(rig.truck.models[1]->localRotation(), Quat(1, 0, 0, 0));
}

TEST(VehicleRules, GroundEffectsFollowTheGroundTag) {
  // Rolling on dirt throws dust; skidding on the street makes skid smoke behind.
  struct Case {
    const char* tag;
    bool brake;
    bool emits;
    const char* clip;
  } cases[] = {{"dirt", false, true, "dirtRoll"},
               {"street", false, false, "roll"},
               {"street", true, true, "skid"},
               {"ice", false, false, nullptr}};
  for (const Case& c : cases) {
    Rig rig;
    // The tag is set before the truck settles, so the wheels touch no other kind of ground first.
    GameObject::find("Ground")->setTag(c.tag);
    rig.world.seconds(1.0f);
    rig.vc->accelFwd = 1;
    rig.world.seconds(2.0f);
    rig.vc->accelFwd = 0;
    rig.vc->brake = c.brake;
    // A short wait lets the effects react to the pedal or brake while the truck is still rolling.
    rig.world.seconds(0.2f);
    // Index 2 is the back right wheel, one of the pair the hand brake locks. Its effect object
    // exists even on a ground that no entry knows.
    GameObject* fx = rig.vc->Particle[2].get();
    ASSERT_NE(fx, nullptr) << c.tag;
    EXPECT_EQ(fx->name(), "WheelParticle");
    EXPECT_EQ(fx->transform().parent(), &rig.truck.root->transform());
    auto* a = fx->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(a->maxDistance, 50.0f);
    EXPECT_EQ(a->rolloffMode, AudioRolloffMode::Custom);
    EXPECT_EQ(fx->getComponent<ParticleEmitter>()->emitting, c.emits) << c.tag;
    if (c.clip == nullptr) {
      // "ice" matches neither street nor dirt, so the clip is never assigned.
      EXPECT_EQ(a->clip, nullptr) << "an unknown ground leaves the clip alone";
    } else {
      ASSERT_NE(a->clip, nullptr) << c.tag;
      EXPECT_EQ(a->clip->name, c.clip) << c.tag;
    }
  }
}

}  // namespace
}  // namespace ape::test
