// Traffic sensors halting their vehicle, and patrols walking their waypoint loops.

#include <gtest/gtest.h>

#include "actors/ai_agent.h"
#include "actors/traffic_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/path_mover.h"
#include "platform/physics/collider.h"
#include "shell/constants.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

// A traffic car driving along +X at 5 m/s with its sensor child, a sound controller, and
// two objects that may come into the sensor: the player's truck and another car.
struct TrafficFixture : ::testing::Test {
  test::TestWorld world;
  PathMover* mover = nullptr;
  TrafficController* sensor = nullptr;
  AudioSource* source = nullptr;
  Collider* player = nullptr;
  Collider* otherCar = nullptr;
  Collider* walker = nullptr;

  TrafficFixture() {
    // The flag is static and outlives a test, so it is cleared before the scene is built and again
    // in the destructor; one test's sound controller must not count as already created in the
    // next.
    SoundController::objCreated = false;
    Constants::setSound(0);
    world.build([&] {
      GameObject* sound = GameObject::create("Sound");
      source = &sound->addComponent<AudioSource>();
      auto clip = std::make_shared<AudioClip>();
      clip->name = "horn";
      sound->addComponent<SoundController>().TrafficSoundsList = {clip};

      GameObject* car = GameObject::create("TrafficCar");
      mover = &car->addComponent<PathMover>();
      mover->waypoints = {{0, 0, 0}, {100, 0, 0}};
      mover->loop = PathMover::Loop::Once;
      GameObject* volume = GameObject::create("Sensor", car);
      volume->addComponent<BoxCollider>(Vec3(2, 2, 4)).setTrigger(true);
      sensor = &volume->addComponent<TrafficController>();

      player = &tagged("Truck", "Player");
      otherCar = &tagged("Car2", "TrafficVehicle");
      walker = &tagged("Walker", "Human");
    });
    world.frame();
  }
  ~TrafficFixture() override { SoundController::objCreated = false; }

  // The three objects share a shape and a spot and differ in name and tag, so when the sensor
  // treats the walker differently from the truck, the tag is what decides.
  Collider& tagged(const char* name, const char* tag) {
    GameObject* o = GameObject::create(name);
    o->setTag(tag);
    o->transform().setPosition(Vec3(0, 0, 50));  // far from the sensor: only the calls count
    return o->addComponent<BoxCollider>();
  }
  float x() const { return mover->transform().position().x; }
};

TEST_F(TrafficFixture, PlayerInHaltsWithOneSoundAndOutResumesTwoSecondsLater) {
  // Empties the list of sounds recorded so far, so that the size read after the call counts this
  // halt alone.
  source->takeOneShots();
  sensor->OnTriggerEnter(*player);
  EXPECT_EQ(source->takeOneShots().size(), 1u);
  EXPECT_TRUE(mover->isPaused());
  float halted = x();
  world.seconds(1.0f);
  EXPECT_EQ(x(), halted);
  sensor->OnTriggerExit(*player);
  // 1.9 s and then 0.2 s more bracket the two-second delay: still paused just before it, moving
  // again at 2.1 s.
  world.seconds(1.9f);
  EXPECT_TRUE(mover->isPaused());
  world.seconds(0.2f);
  EXPECT_FALSE(mover->isPaused());
  world.seconds(1.0f);
  // At 5 m/s one second gives about 5 m; asking for 4 m leaves room for frame rounding.
  EXPECT_GT(x(), halted + 4.0f);
}

TEST_F(TrafficFixture, TheFirstOfTwoLeavingResumesEvenWithTheSecondInside) {
  sensor->OnTriggerEnter(*player);
  world.seconds(0.5f);
  sensor->OnTriggerEnter(*otherCar);
  sensor->OnTriggerExit(*player);
  // The player leaves at 0.5 s, so the resume falls due at 2.5 s and this wait ends at 2.6 s, with
  // the other car never having left.
  world.seconds(2.1f);
  EXPECT_FALSE(mover->isPaused());  // no count of objects inside
}

TEST_F(TrafficFixture, ReentryWithinTwoSecondsHaltsUntilTheEarlierResumeFallsDue) {
  sensor->OnTriggerEnter(*player);
  sensor->OnTriggerExit(*player);
  world.seconds(1.0f);
  sensor->OnTriggerEnter(*player);  // halts again, does not cancel the pending resume
  EXPECT_TRUE(mover->isPaused());
  // Now 2.1 s after the exit but only 1.1 s after the re-entry. A resume timed from the re-entry
  // would not have come yet, so the one that frees the car is the first.
  world.seconds(1.1f);
  EXPECT_FALSE(mover->isPaused());
}

TEST_F(TrafficFixture, OtherObjectsAndAMissingSoundControllerAreHarmless) {
  source->takeOneShots();
  sensor->OnTriggerEnter(*walker);
  EXPECT_FALSE(mover->isPaused());
  EXPECT_TRUE(source->takeOneShots().empty());
  destroy(&source->gameObject());
  world.frame();
  sensor->OnTriggerEnter(*otherCar);
  EXPECT_TRUE(mover->isPaused());
}

TEST_F(TrafficFixture, AResumeWaitsOnGameTime) {
  sensor->OnTriggerEnter(*player);
  sensor->OnTriggerExit(*player);
  Time::setTimeScale(0);
  // Frames still run here, but with a time scale of 0 they add no game time, so none of these
  // three seconds counts towards the delay.
  world.seconds(3.0f);
  EXPECT_TRUE(mover->isPaused());
  Time::setTimeScale(1);
  world.seconds(2.1f);
  EXPECT_FALSE(mover->isPaused());
}

// Patrols on a plain 40 m square of floor.
struct PatrolFixture : ::testing::Test {
  test::TestWorld world;

  PatrolFixture() {
    world.build([] {
      GameObject* ground = GameObject::create("Ground");
      // The box is 1 m high, so a centre at -0.5 puts its top at y = 0, the height the patrols
      // start at.
      ground->transform().setPosition(Vec3(0, -0.5f, 0));
      ground->addComponent<BoxCollider>(Vec3(40, 1, 40));
      GameObject::create("Navigation")->addComponent<NavMeshSurface>();
    });
  }
  AIAgent* patrol(const Vec3& at, std::vector<Vec3> waypoints) {
    AIAgent* agent = nullptr;
    world.build([&] {
      GameObject* o = GameObject::create("Patrol");
      o->transform().setPosition(at);
      o->addComponent<NavMeshAgent>();
      agent = &o->addComponent<AIAgent>();
      // The waypoints must be set inside the build callback: maxWaypoint is expected to be ready
      // as soon as this helper returns, before any frame has run.
      agent->waypoints = std::move(waypoints);
    });
    return agent;
  }
};

TEST_F(PatrolFixture, CyclesItsWaypointsInOrderAtThePatrolSpeed) {
  AIAgent* a = patrol(Vec3(0, 0, 0), {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}});
  // This is the last index, not the count: three waypoints give 2.
  EXPECT_EQ(a->maxWaypoint, 2);
  std::vector<int> visited;
  // Five entries need four arrivals, about 14.1 + 20 + 20 + 28.3 = 82.4 m, or some 27.5 s at 3
  // m/s, which fits in these 2400 frames at 60 a second.
  for (int f = 0; f < 40 * 60; ++f) {
    world.frame();
    // Records an index only when it changes, so the list reads 0, 1, 2, 0, 1 and not one entry per
    // frame.
    if (visited.empty() || visited.back() != a->curWaypoint) visited.push_back(a->curWaypoint);
  }
  ASSERT_GE(visited.size(), 5u);
  for (std::size_t i = 0; i < visited.size(); ++i)
    EXPECT_EQ(visited[i], static_cast<int>(i % 3));
  EXPECT_FLOAT_EQ(a->nav->speed, 3.0f);
  EXPECT_LE(glm::length(a->nav->velocity()), 3.0f + 1e-3f);
}

TEST_F(PatrolFixture, AWaypointAboveTheMeshIsReachedOnTheFlatAndKeepsItsHeight) {
  AIAgent* a = patrol(Vec3(-10, 0, 0), {{5, 4, 0}, {-5, -3, 0}});
  world.frame();
  EXPECT_EQ(a->nav->destination(), Vec3(5, 4, 0));
  for (int f = 0; f < 10 * 60 && a->curWaypoint == 0; ++f)
    world.frame();
  EXPECT_EQ(a->curWaypoint, 1);
  // The index moves on first; one more frame runs before the new destination is compared.
  world.frame();
  EXPECT_EQ(a->nav->destination(), Vec3(-5, -3, 0));
}

TEST_F(PatrolFixture, OneWaypointStaysTheDestinationForEver) {
  AIAgent* a = patrol(Vec3(-10, 0, 0), {{0, 0, 0}});
  // The walk of 10 m takes under 4 s, so the rest of the time shows that the agent stays and that
  // the index does not run past the single entry.
  world.seconds(10.0f);
  EXPECT_EQ(a->curWaypoint, 0);
  EXPECT_EQ(a->nav->destination(), Vec3(0, 0, 0));
  EXPECT_LT(glm::length(a->transform().position() - Vec3(0, 0, 0)), 0.15f);
}

TEST_F(PatrolFixture, NoWaypointsLeavesTheAgentStanding) {
  AIAgent* a = patrol(Vec3(3, 0, 3), {});
  world.seconds(1.0f);
  EXPECT_FALSE(a->nav->hasDestination());
  EXPECT_LT(glm::length(a->transform().position() - Vec3(3, 0, 3)), 0.05f);
}

}  // namespace
}  // namespace ape
