// Drawn poses of interpolated bodies: even from frame to frame, the physics pose untouched,
// moves by game code kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// A box gliding along +Z at 10 m/s with no gravity, one frame of `frameRate` at a time.
struct Glide {
  TestWorld world;
  GameObject* box = nullptr;
  Rigidbody* body = nullptr;

  explicit Glide(bool interpolate) {
    world.build([&] {
      box = makeBox("Box", Vec3(0, 5, 0), Vec3(1.0f), 10.0f);
      body = box->getComponent<Rigidbody>();
      body->setUseGravity(false);
      body->setInterpolate(interpolate);
    });
    world.frame();
    body->setVelocity(Vec3(0, 0, 10));
  }
  // Distance the drawn box moves in each of `frames` frames.
  std::vector<float> steps(int frames, float frameRate) {
    std::vector<float> out;
    float last = box->transform().position().z;
    for (int i = 0; i < frames; ++i) {
      world.runtime().frame(1.0f / frameRate);
      float z = box->transform().position().z;
      out.push_back(z - last);
      last = z;
    }
    return out;
  }
};

TEST(BodyInterpolation, DrawnMotionIsEvenAndThePhysicsPoseStaysOnTheSteps) {
  for (float rate : {60.0f, 144.0f, 30.0f}) {
    Glide g(true);
    g.steps(10, rate);
    std::vector<float> s = g.steps(static_cast<int>(rate), rate);
    auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_NEAR(*lo, 10.0f / rate, 0.01f * 10.0f / rate) << rate << " Hz";
    EXPECT_NEAR(*hi, 10.0f / rate, 0.01f * 10.0f / rate) << rate << " Hz";
    // The body itself is where the last step left it: ahead of the drawn pose, by less
    // than one step.
    float lead = g.body->position().z - g.box->transform().position().z;
    EXPECT_GE(lead, -1e-4f) << rate << " Hz";
    EXPECT_LE(lead, 10.0f * 0.02f + 1e-4f) << rate << " Hz";
  }
  // Without it the drawn pose is the physics pose: 0, 1 or 2 steps' worth a frame.
  Glide plain(false);
  plain.steps(10, 60.0f);
  std::vector<float> s = plain.steps(60, 60.0f);
  auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_LT(*lo, 0.001f);
  EXPECT_NEAR(*hi, 0.2f, 0.001f);
  EXPECT_EQ(plain.body->position(), plain.box->transform().position());
}

TEST(BodyInterpolation, AMoveByGameCodeStandsAndIsNotBlended) {
  Glide g(true);
  g.steps(10, 60.0f);
  g.box->transform().setPosition(Vec3(50, 5, 0));  // as Update would
  g.world.frame();
  EXPECT_NEAR(g.body->position().x, 50.0f, 1e-3f) << "the physics took the move";
  g.steps(2, 60.0f);  // the blend starts afresh from the new place
  std::vector<float> s = g.steps(30, 60.0f);
  EXPECT_NEAR(g.box->transform().position().x, 50.0f, 1e-3f);
  for (float d : s)
    EXPECT_NEAR(d, 10.0f / 60.0f, 0.01f) << "blended from the new place on";
}

TEST(BodyInterpolation, SwitchingItOffLeavesThePhysicsPose) {
  Glide g(true);
  g.steps(7, 60.0f);
  g.body->setInterpolate(false);
  g.world.frame();
  EXPECT_EQ(g.body->position(), g.box->transform().position());
  g.steps(20, 60.0f);
  EXPECT_EQ(g.body->position(), g.box->transform().position());
}

}  // namespace
}  // namespace ape::test
