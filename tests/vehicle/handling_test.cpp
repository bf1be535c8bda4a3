// Handling of every vehicle of data/vehicles.json, built as the game builds them and driven
// through the controller's touch inputs in the real physics world: a table of test drives.
// Set APETRUCK_HANDLING_FIGURES=1 to print the measured figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/particle_emitter.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "tests/vehicle/handling_drive.h"
#include "vehicle/skid_marks.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_damage.h"

namespace ape::test {
namespace {

struct Handling : ::testing::TestWithParam<int> {
  int index() const { return GetParam(); }
  std::string name() const { return vehicles()[static_cast<std::size_t>(index())].name; }
};

TEST_P(Handling, FullThrottleWhileSteeringKeepsHeadingAndGrip) {
  for (float entry : {0.0f, 30.0f, 60.0f, 100.0f}) {
    for (float steer : {1.0f, 0.5f}) {
      Drive d(index());
      if (entry > 0) {
        ASSERT_TRUE(d.driveUpTo(entry)) << name();
      }
      d.pedals(1, 0, steer);
      float heading = 0, slip = 0;
      for (int frame = 1; frame <= 4 * 60; ++frame) {
        d.world.frame();
        heading = std::max(heading, d.heading());
        if (frame > 60) slip = std::max(slip, d.worstSlip());
      }
      if (printFigures()) {
        std::printf("%s throttle+steer entry %.0f steer %.1f: heading %.1f deg, slip %.2f m/s\n",
                    name().c_str(), entry, steer, heading, slip);
      }
      EXPECT_LT(heading, 45.0f) << name() << " entry " << entry << " steer " << steer;
      EXPECT_LT(slip, 6.0f) << name() << " entry " << entry << " steer " << steer;
    }
  }
}

// Radius of the circle driven at a held speed (speed units) with a steady steer input.
float turnRadius(int index, float speedUnits, float steer) {
  Drive d(index);
  d.vc->steerAmount = steer;
  float yaw = 0, speed = 0;
  int samples = 0;
  for (int frame = 1; frame <= 10 * 60; ++frame) {
    // A cruise control on the pedal holds the speed.
    d.vc->accelFwd = d.vc->speed < speedUnits ? 1.0f : 0.0f;
    d.world.frame();
    if (frame > 7 * 60) {
      yaw += std::abs(d.body->angularVelocity().y);
      speed += d.metres();
      ++samples;
    }
  }
  return (speed / static_cast<float>(samples)) / std::max(yaw / static_cast<float>(samples), 1e-4f);
}

TEST_P(Handling, TurnRadiusShrinksFromQuarterToHalfToFullSteer) {
  for (float speed : {20.0f, 60.0f}) {
    float quarter = turnRadius(index(), speed, 0.25f);
    float half = turnRadius(index(), speed, 0.5f);
    float full = turnRadius(index(), speed, 1.0f);
    if (printFigures()) {
      std::printf("%s turn radius at %.0f: quarter %.1f m, half %.1f m, full %.1f m\n",
                  name().c_str(), speed, quarter, half, full);
    }
    EXPECT_LT(half, quarter) << name() << " at " << speed;
    EXPECT_LT(full, half) << name() << " at " << speed;
  }
}

// Metres from the moment the brake goes on until the speed is below 1.
float stoppingDistance(int index, bool handBrake) {
  Drive d(index);
  if (!d.driveUpTo(80)) return 1e9f;
  Vec3 start = d.position();
  handBrake ? d.pedals(0, 0, 0, true) : d.pedals(0, -1);
  for (int i = 0; i < 20 * 60 && d.vc->speed >= 1; ++i)
    d.world.frame();
  return math::distance(d.position(), start);
}

TEST_P(Handling, BrakesFromEightyWithinTheirDistances) {
  float pedal = stoppingDistance(index(), false);
  float hand = stoppingDistance(index(), true);
  if (printFigures()) {
    std::printf("%s stops from 80: reverse pedal %.1f m, hand brake %.1f m\n", name().c_str(),
                pedal, hand);
  }
  EXPECT_LT(pedal, 45.0f) << name();
  EXPECT_LT(hand, 70.0f) << name();
}

// In a full-steer turn at speed 60, the hand brake pulled for 0.75 s and let go, then 2 s of
// pedal straight ahead: the heading off the travel in the turn, at most with the hand
// brake, and at the end.
struct Slide {
  float turning = 0;
  float sliding = 0;
  float after = 0;
};

Slide handBrakeSlide(int index) {
  Drive d(index);
  Slide s;
  if (!d.driveUpTo(60)) return s;
  d.pedals(0.5f, 0, 1);
  d.world.seconds(1.0f);
  s.turning = d.heading();
  d.pedals(0, 0, 1, true);
  for (int i = 0; i < 45; ++i) {
    d.world.frame();
    s.sliding = std::max(s.sliding, d.heading());
  }
  d.pedals(1, 0, 0, false);
  d.world.seconds(2.0f);
  s.after = d.heading();
  return s;
}

TEST_P(Handling, HandBrakeKicksTheRearOutIntoASlideThatLetsGo) {
  Slide s = handBrakeSlide(index());
  if (printFigures()) {
    std::printf(
        "%s hand brake in a turn at 60: heading %.1f deg turning, up to %.1f sliding, "
        "%.1f after driving on\n",
        name().c_str(), s.turning, s.sliding, s.after);
  }
  EXPECT_GT(s.sliding, s.turning + 10.0f) << name() << " the rear comes round";
  EXPECT_LT(s.sliding, 90.0f) << name() << " a slide, not a spin";
  EXPECT_LT(s.after, 10.0f) << name() << " drives on straight";
}

TEST_P(Handling, AcceleratesToHundredQuicklyAndLiftingOffNeverSpeedsUp) {
  Drive d(index());
  d.pedals(1);
  int frames = 0;
  while (d.vc->speed < 100 && frames < 20 * 60) {
    d.world.frame();
    ++frames;
  }
  float seconds = static_cast<float>(frames) / 60.0f;
  EXPECT_LT(seconds, 6.0f) << name();

  Drive lift(index());
  ASSERT_TRUE(lift.driveUpTo(80));
  float released = lift.metres() * 2.7f;
  float highest = released;
  lift.pedals(0);
  for (int i = 0; i < 3 * 60; ++i) {
    lift.world.frame();
    highest = std::max(highest, lift.metres() * 2.7f);
  }
  if (printFigures()) {
    std::printf("%s 0-100 %.2f s; released at %.1f, highest after %.1f, after 3 s %.1f\n",
                name().c_str(), seconds, released, highest, lift.vc->speed);
  }
  // The tyres may turn up to their extremum slip faster than the road; released, that spin
  // goes into the body: at most about one speed unit.
  EXPECT_LE(highest, released + 1.0f) << name();
}

TEST_P(Handling, AfterAWallHitReverseBacksAway) {
  Drive d(index(), Drive::Extra::Wall);
  ASSERT_TRUE(d.driveUpTo(100));
  // Keep the pedal down until the wall stops it.
  for (int i = 0; i < 10 * 60 && d.vc->speed > 5; ++i)
    d.world.frame();
  ASSERT_LT(d.position().z, 205.0f) << "the wall stopped " << name();
  d.pedals(0, -1);
  Vec3 start = d.position();
  // First the crash settles: the truck rocks against the wall for up to a second, for a
  // time that changes with the least difference in the impact. Then the gearbox shifts
  // down to reverse a gear at a time. Three seconds leave the reverse at least one.
  d.world.seconds(3.0f);
  float backed = start.z - d.position().z;
  if (printFigures())
    std::printf("%s after the wall: reversed %.2f m in 3 s\n", name().c_str(), backed);
  EXPECT_GT(backed, 2.0f) << name();
  EXPECT_EQ(d.vc->currentGear, 0) << name();
}

TEST_P(Handling, RestsWithinTheTravelAndLandsARampJumpOnTheWheels) {
  Drive d(index(), Drive::Extra::Ramp);
  d.world.seconds(2.0f);
  float travel = d.wheel(0).suspensionDistance;
  float worstRest = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(d.wheel(i).isGrounded());
    worstRest = std::max(worstRest, d.wheel(i).compression());
  }
  EXPECT_LE(worstRest, travel) << name();

  int touchesBefore = d.touches->count;
  ASSERT_TRUE(d.driveUpTo(80));
  // Hold 80 over the ramp and through the landing.
  float worstLanding = 0;
  bool flew = false;
  for (int i = 0; i < 20 * 60 && d.position().z < 320; ++i) {
    d.vc->accelFwd = d.vc->speed < 80 ? 1.0f : 0.0f;
    d.world.frame();
    bool airborne = true;
    for (int i = 0; i < 4; ++i) {
      airborne = airborne && !d.wheel(i).isGrounded();
      worstLanding = std::max(worstLanding, d.wheel(i).compression());
    }
    flew = flew || airborne;
  }
  if (printFigures()) {
    std::printf("%s rest compression %.3f of %.3f m; ramp landing at 80 %.3f m, body touches %d\n",
                name().c_str(), worstRest, travel, worstLanding, d.touches->count - touchesBefore);
  }
  EXPECT_TRUE(flew) << name() << " left the ground over the ramp";
  EXPECT_EQ(d.touches->count, touchesBefore) << name() << " body hit the ground";
}

// Over the joints of flush slabs at speed: the road is flat, so no wheel reaches its bump
// stop and the body neither pitches nor rolls. A ray landing on the rounded edge of the
// next slab used to get a tilted normal, which turned forward speed into compression.
TEST_P(Handling, CrossesTheJointsOfFlushSlabsAsAFlatRoad) {
  for (float cruise : {60.0f, 120.0f, 180.0f}) {
    Drive d(index(), Drive::Extra::Seams);
    float travel = d.wheel(0).suspensionDistance;
    float deepest = 0, tilt = 0;
    int crossed = 0;
    for (int i = 0; i < 60 * 60 && d.position().z < Drive::kSlabsTo - 20; ++i) {
      d.vc->accelFwd = d.vc->speed < cruise ? 1.0f : 0.0f;
      d.world.frame();
      if (d.position().z < Drive::kSlabsFrom + 5) continue;
      ++crossed;
      for (int w = 0; w < 4; ++w)
        deepest = std::max(deepest, d.wheel(w).compression());
      Vec3 up = d.truck.root->transform().up();
      tilt = std::max(tilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)) / math::kDeg2Rad);
    }
    if (printFigures()) {
      std::printf("%s over flush slabs at %.0f: deepest %.3f of %.3f m, tilt %.2f deg\n",
                  name().c_str(), cruise, deepest, travel, tilt);
    }
    ASSERT_GT(crossed, 60) << name() << " at " << cruise;
    EXPECT_GT(d.position().z, Drive::kSlabsTo - 25) << name() << " at " << cruise;
    EXPECT_GT(d.vc->speed, cruise - 15) << name() << " at " << cruise;
    EXPECT_LT(deepest, travel) << name() << " at " << cruise << ": the bump stop fired";
    EXPECT_LT(tilt, 2.0f) << name() << " at " << cruise;
  }
}

// Spread of the per-frame movement of the driving camera and of the drawn truck at a held
// speed of 100, as (largest - smallest) / mean, at a frame rate.
struct Evenness {
  float camera;
  float truck;
};

Evenness motionAt(int index, float frameRate) {
  Drive d(index);
  GameObject* camera = nullptr;
  d.world.build([&] {
    camera = GameObject::create("Main Camera");
    Camera& cam = camera->addComponent<Camera>();
    VehicleCamera& driver = camera->addComponent<VehicleCamera>();
    driver.myCam = &cam;
    driver.distance = 11.0f;
    driver.height = 2.5f;
  });
  if (!d.driveUpTo(100)) return {1e9f, 1e9f};
  auto hold = [&] { d.vc->accelFwd = d.vc->speed < 100 ? 1.0f : 0.0f; };
  for (int i = 0; i < 120; ++i) {
    hold();
    d.world.runtime().frame(1.0f / frameRate);
  }
  std::vector<float> cameraSteps, truckSteps;
  Vec3 lastCamera = camera->transform().position();
  Vec3 lastTruck = d.position();
  for (int i = 0; i < static_cast<int>(frameRate); ++i) {
    hold();
    d.world.runtime().frame(1.0f / frameRate);
    cameraSteps.push_back(math::distance(camera->transform().position(), lastCamera));
    truckSteps.push_back(math::distance(d.position(), lastTruck));
    lastCamera = camera->transform().position();
    lastTruck = d.position();
  }
  auto spread = [](const std::vector<float>& v) {
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    float mean = 0;
    for (float x : v)
      mean += x / static_cast<float>(v.size());
    return mean > 0 ? (*hi - *lo) / mean : 1e9f;
  };
  return {spread(cameraSteps), spread(truckSteps)};
}

TEST(DrivenMotion, IsEvenFromFrameToFrameAtSixtyAndAHundredFortyFourHertz) {
  for (float rate : {60.0f, 144.0f}) {
    Evenness e = motionAt(0, rate);
    if (printFigures()) {
      std::printf("frame-to-frame spread at 100 and %.0f Hz: camera %.1f%%, truck %.1f%%\n", rate,
                  100 * e.camera, 100 * e.truck);
    }
    EXPECT_LT(e.camera, 0.15f) << rate << " Hz";
    EXPECT_LT(e.truck, 0.15f) << rate << " Hz";
  }
}

// Mean absolute level and zero crossings per second of the left channel.
struct Heard {
  double level = 0;
  double crossings = 0;
};

Heard listen(const std::vector<std::int16_t>& s) {
  Heard h;
  std::size_t frames = s.size() / 2;
  if (frames < 2) return h;
  int crossings = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    h.level += std::abs(s[2 * i]) / static_cast<double>(frames);
    if (i > 0 && (s[2 * i] >= 0) != (s[2 * i - 2] >= 0)) ++crossings;
  }
  h.crossings = crossings * AudioMixer::kLoopbackRate / static_cast<double>(frames);
  return h;
}

TEST(EngineSound, PlaysFromTheFirstFrameAndRisesInPitchWithTheRevs) {
  TestWorld world;
  AudioMixer mixer{AudioMixer::Mode::Loopback};
  Runtime::SubsystemScope mixing{world.runtime(), mixer};
  ASSERT_TRUE(mixer.working());
  mixer.setRecording(true);
  BuiltTruck truck;
  world.build([&] {
    makeGround(0.0f, Vec3(0, 0, 1500), Vec3(400, 2, 3200));
    GameObject::create("Ears")->addComponent<AudioListener>();
    truck = buildTruck(vehicles()[0], Vec3(0, 1.2f, 0), 0.0f);
  });
  VehicleControl& vc = *truck.control;
  world.frame();
  for (AudioSource* a : {vc.carSounds.IdleEngine.get(), vc.carSounds.LowEngine.get(),
                         vc.carSounds.HighEngine.get()}) {
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaying()) << a->clip->name;
    EXPECT_TRUE(a->loop) << a->clip->name;
  }
  world.seconds(1.0f);
  (void)mixer.takeRendered();
  world.seconds(0.5f);
  Heard idle = listen(mixer.takeRendered());
  EXPECT_GT(idle.level, 300) << "the idling engine is heard";

  vc.accelFwd = 1;
  Heard revving;
  float rpm = 0;
  for (int i = 0; i < 8; ++i) {
    world.seconds(0.25f);
    Heard h = listen(mixer.takeRendered());
    if (vc.motorRPM > rpm) {
      rpm = vc.motorRPM;
      revving = h;
    }
  }
  if (printFigures()) {
    std::printf("engine: idle level %.0f, %.0f crossings/s; at %.0f rpm level %.0f, %.0f/s\n",
                idle.level, idle.crossings, rpm, revving.level, revving.crossings);
  }
  EXPECT_GT(rpm, 2000.0f);
  EXPECT_GT(revving.level, 300) << "audible under throttle";
  EXPECT_GT(revving.crossings, 1.3 * idle.crossings) << "pitched up with the revs";
}

TEST_P(Handling, AHitAnywhereOnTheBodyDents) {
  Drive d(index());
  auto* damage = d.truck.root->getComponent<VehicleDamage>();
  ASSERT_NE(damage, nullptr);
  const VehicleData& data = vehicles()[static_cast<std::size_t>(index())];
  Transform& t = d.truck.root->transform();
  // The middle of each side and of the front, and the top of the body over the cab or
  // bonnet (behind it an open bed or cargo box leaves no panel at the body's top), far from
  // every corner; the painted panels of every dented mesh count.
  const Vec3 spots[] = {{data.bodySize.x / 2, 0, 0},
                        {-data.bodySize.x / 2, 0, 0},
                        {0, 0, data.bodySize.z / 2},
                        {0, data.bodySize.y / 2, data.bodySize.z / 4}};
  for (const Vec3& local : spots) {
    std::vector<std::vector<Vec3>> before;
    for (const Ref<MeshFilter>& f : damage->meshfilters)
      before.push_back(f->mesh()->vertices);
    damage->OnMeshForce(t.transformPoint(local), 1.0f);
    int moved = 0;
    for (std::size_t m = 0; m < before.size(); ++m) {
      const Mesh* body = damage->meshfilters[m]->mesh();
      for (std::size_t i = 0; i < before[m].size(); ++i)
        moved += math::distance(before[m][i], body->vertices[i]) > 0.05f ? 1 : 0;
    }
    EXPECT_GT(moved, 4) << name() << " hit at " << local.x << ", " << local.y << ", " << local.z;
  }
}

TEST_P(Handling, SlidingTyresSmokeAndLeaveSkidMarks) {
  Drive d(index());
  auto* marks = d.truck.root->getComponent<SkidMarks>();
  ASSERT_NE(marks, nullptr);
  ASSERT_TRUE(d.driveUpTo(110));
  EXPECT_EQ(marks->quadsLaid(), 0u) << name() << " no marks while driving straight";
  d.pedals(0.5f, 0, 0.5f);
  d.world.seconds(1.0f);
  EXPECT_EQ(marks->quadsLaid(), 0u) << name() << " nor in a gentle turn";
  d.pedals(0, 0, 1, true);  // a hand-brake slide
  int smoking = 0;
  for (int i = 0; i < 30; ++i) {
    d.world.frame();
    for (const Ref<GameObject>& fx : d.vc->Particle) {
      if (fx && fx->getComponent<ParticleEmitter>()->emitting) ++smoking;
    }
  }
  EXPECT_GT(smoking, 0) << name() << " tyre smoke";
  EXPECT_GT(marks->quadsLaid(), 40u) << name();
  ASSERT_NE(marks->strip(), nullptr);
  EXPECT_GT(marks->strip()->bounds().size().z, 5.0f) << name() << " the marks run along the road";
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, Handling, ::testing::Range(0, vehicleCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Vehicle" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ape::test
