// The waypoint path mover: pause in place, resume from there, loops, and the animation
// switch between idle and moving.

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/nav/path_mover.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

struct Fixture {
  test::TestWorld world;
  PathMover* mover = nullptr;
  Animator* animator = nullptr;

  explicit Fixture(PathMover::Loop loop,
                   std::vector<Vec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}) {
    world.build([&] {
      GameObject* o = GameObject::create("Car");
      auto controller = std::make_shared<AnimatorController>();
      controller->addState("Idle", nullptr);
      controller->addBool("Moving");
      animator = &o->addComponent<Animator>();
      animator->controller = controller;
      mover = &o->addComponent<PathMover>();
      mover->waypoints = std::move(points);
      mover->speed = 5;
      mover->loop = loop;
      mover->animator = animator;
    });
  }
  Vec3 at() const { return mover->transform().position(); }
};

TEST(PathMoverTest, PauseHaltsInPlaceWithIdleAndResumeCarriesOnFromThere) {
  Fixture f(PathMover::Loop::Once);
  f.world.seconds(1.0f);
  EXPECT_TRUE(f.animator->getBool("Moving"));
  Vec3 halted = f.at();
  EXPECT_NEAR(halted.x, 5.0f, 0.2f);
  f.mover->Pause();
  EXPECT_FALSE(f.animator->getBool("Moving"));
  f.world.seconds(3.0f);
  EXPECT_EQ(f.at(), halted);
  f.mover->Resume();
  EXPECT_TRUE(f.animator->getBool("Moving"));
  f.world.frame();
  // One frame on from the halt, not from the start of the path or of the leg.
  EXPECT_NEAR(math::distance(f.at(), halted), 5.0f / 60.0f, 0.02f);
  // The rest of the path: 5 m + 10 m at 5 m/s, then it stops at the end, idle.
  f.world.seconds(3.2f);
  EXPECT_TRUE(f.mover->finished());
  EXPECT_LT(math::distance(f.at(), Vec3(10, 0, 10)), 1e-3f);
  EXPECT_FALSE(f.animator->getBool("Moving"));
}

TEST(PathMoverTest, LoopModes) {
  struct Case {
    PathMover::Loop loop;
    float seconds;
    Vec3 expect;
  };
  // Path (0,0,0) -> (10,0,0) -> (10,0,10): legs of 2 s each at 5 m/s.
  const Case cases[] = {
      {PathMover::Loop::Once, 6.0f, {10, 0, 10}},
      // Restart closes the loop: the third leg (14.1 m) runs back to the start.
      {PathMover::Loop::Restart, 4.0f + 14.1421f / 5.0f + 1.0f, {5, 0, 0}},
      // Ping-pong turns at the end: after 5 s it is 1 s back down the second leg.
      {PathMover::Loop::PingPong, 5.0f, {10, 0, 5}},
  };
  for (const Case& c : cases) {
    Fixture f(c.loop);
    f.world.seconds(c.seconds);
    EXPECT_LT(math::distance(f.at(), c.expect), 0.15f) << static_cast<int>(c.loop);
  }
}

TEST(PathMoverTest, StandsStillAtTimeScaleZeroAndFacesTheWayItGoes) {
  Fixture f(PathMover::Loop::Restart);
  f.world.seconds(0.5f);
  EXPECT_GT(glm::dot(f.mover->transform().forward(), Vec3(1, 0, 0)), 0.99f);
  Time::setTimeScale(0);
  Vec3 before = f.at();
  f.world.seconds(1.0f);
  EXPECT_EQ(f.at(), before);
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace ape
