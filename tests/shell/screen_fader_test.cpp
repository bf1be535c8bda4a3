#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "shell/screen_fader.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct ScreenFaderTest : ::testing::Test {
  TestWorld world;
  Image* image = nullptr;
  ScreenFader* fader = nullptr;

  ScreenFaderTest() {
    world.build([&] {
      GameObject* o = GameObject::create("Fader");
      image = &o->addComponent<Image>();
      image->color = {0, 0, 0, 0};
      fader = &o->addComponent<ScreenFader>();
      fader->FaderImage = image;
    });
    world.frame();  // callers fade from inside a frame, where the frame's delta is known
  }

  // Frames until the image is opaque, then frames until it is clear again.
  std::pair<int, int> dip() {
    fader->FadeIn();
    int darkening = 1;  // the first step runs in the call
    while (image->color.a < 1.0f && darkening < 1000) {
      world.frame();
      ++darkening;
    }
    int clearing = 0;
    while (image->color.a > 0.0f && clearing < 1000) {
      world.frame();
      ++clearing;
    }
    return {darkening, clearing};
  }
};

TEST_F(ScreenFaderTest, LatestFaderIsTheInstance) {
  EXPECT_EQ(ScreenFader::SF_Instance.get(), fader);
  ScreenFader* second = nullptr;
  world.build([&] { second = &GameObject::create("Second")->addComponent<ScreenFader>(); });
  EXPECT_EQ(ScreenFader::SF_Instance.get(), second);
}

TEST_F(ScreenFaderTest, DipsOnceAndClearsByItselfAt60Fps) {
  auto [darkening, clearing] = dip();
  // 0.01 + 1/60 per frame: 38 steps up; the clearing waits a frame, then 38 steps down.
  EXPECT_EQ(darkening, 38);
  EXPECT_EQ(clearing, 39);
  EXPECT_LE(image->color.a, 0.0f);
  world.seconds(2.0f);
  EXPECT_LE(image->color.a, 0.0f) << "no second dip without a call";
  EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST_F(ScreenFaderTest, CompletesAtTimeScaleZeroAtTheFixedStep) {
  Time::setTimeScale(0.0f);
  auto [darkening, clearing] = dip();
  EXPECT_NEAR(darkening, 100, 1);
  EXPECT_NEAR(clearing, 101, 1);
}

TEST_F(ScreenFaderTest, FadeInWhileClearingTurnsBackWithoutAJump) {
  fader->FadeIn();
  while (image->color.a < 1.0f)
    world.frame();
  world.frames(10);  // clearing for a while
  float before = image->color.a;
  ASSERT_LT(before, 1.0f);
  fader->FadeIn();
  EXPECT_NEAR(image->color.a, before + 0.01f + 1.0f / 60, 1e-4f) << "from the current alpha";
  EXPECT_EQ(world.runtime().routineCount(), 1u) << "only one fade runs";
}

TEST_F(ScreenFaderTest, FadeOutAloneChangesNothing) {
  fader->FadeOut();
  world.seconds(1.0f);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

}  // namespace
}  // namespace ape::test
