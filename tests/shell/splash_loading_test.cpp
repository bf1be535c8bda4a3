// The splash tap and the loading bar: one menu load however often the splash is tapped;
// the bar fills in 101 frames, then the gameplay scene loads 0.1 s later.

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "platform/ui/image.h"
#include "shell/caption_pulse.h"
#include "shell/loading.h"
#include "shell/run_state.h"
#include "shell/splash_ui.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

TEST(SplashTest, TwoQuickTapsLoadTheMenuOnceAndTheCaptionReadsLoading) {
  TestWorld world;
  int menuLoads = 0;
  SplashUI* splash = nullptr;
  Text* caption = nullptr;
  CaptionPulse* pulse = nullptr;
  // The builder only runs at loadNow below, so the pointers it fills are null until then. It
  // captures locals by reference, and these must outlive the scene load.
  Scenes::add("Splash", [&] {
    GameObject* o = GameObject::create("Splash");
    splash = &o->addComponent<SplashUI>();
    caption = &GameObject::create("Caption", o)->addComponent<Text>();
    pulse = &caption->gameObject().addComponent<CaptionPulse>();
    pulse->caption = caption;
    splash->Loading_txt = caption;
    splash->Loading_txtAnimation = pulse;
  });
  Scenes::add("MainMenu", [&] { ++menuLoads; });
  world.runtime().loadNow("Splash");
  world.frame();
  EXPECT_TRUE(Device::keepAwake());
  EXPECT_FALSE(splash->isSceneClicked);
  splash->SceneChange();
  // No frame has run since the tap, so the caption must change within the call itself.
  EXPECT_EQ(caption->text, "Loading...");
  EXPECT_EQ(caption->color, Color::black());
  EXPECT_FALSE(pulse->enabled());
  // The second tap comes before the next frame, while the first one's load may still be waiting;
  // the frames after it give a duplicate load time to show up.
  splash->SceneChange();
  world.frames(3);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(Scenes::active().name, "MainMenu");
}

struct LoadingTest : ::testing::Test {
  TestWorld world;
  int gameLoads = 0;
  Loading* loading = nullptr;
  Image* bar = nullptr;
  GameObject* barPanel = nullptr;
  Text* heading = nullptr;

  LoadingTest() {
    Scenes::add("MainMenu", [this] {
      GameObject* panel = GameObject::create("Loading");
      // The panel is switched off before Loading is added, so a test can choose SelectedLevel
      // first and then start the bar with setActive(true).
      panel->setActive(false);
      loading = &panel->addComponent<Loading>();
      barPanel = GameObject::create("ProgressBarPanel", panel);
      bar = &GameObject::create("Bar", barPanel)->addComponent<Image>();
      bar->setFillAmount(0.0f);
      heading = &GameObject::create("LevelNo", panel)->addComponent<Text>();
      loading->ProgressBarSlider = bar;
      loading->ProgressBarPanel = barPanel;
      loading->levelNo = heading;
    });
    Scenes::add("GamePlay", [this] { ++gameLoads; });
    world.runtime().loadNow("MainMenu");
    world.frame();
  }
  // SelectedLevel is static and would carry the 7 set by one test into the next.
  ~LoadingTest() override { RunState::SelectedLevel = 1; }
};

TEST_F(LoadingTest, BarTakes101FramesThenTheGameLoadsAfterATenthOfASecond) {
  RunState::SelectedLevel = 7;
  loading->gameObject().setActive(true);
  int frames = 0;
  // The cap of 500 turns a bar that never fills into a failed check instead of an endless loop.
  while (barPanel->activeSelf() && frames < 500) {
    world.frame();
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(heading->text, "level # 7");
  EXPECT_FALSE(loading->isProgBarStart);
  // 0.08 s falls short of the 0.1 s delay, and the further 0.05 s makes 0.13 s, which is past it.
  world.seconds(0.08f);
  EXPECT_EQ(gameLoads, 0);
  world.seconds(0.05f);
  EXPECT_EQ(gameLoads, 1);
  EXPECT_EQ(Scenes::active().name, "GamePlay");
}

TEST_F(LoadingTest, ContinueWhileFillingLoadsOnceAndTheSceneChangeEndsTheOtherWait) {
  loading->gameObject().setActive(true);
  world.frames(50);
  loading->ContinueBtnClicked();
  world.seconds(0.15f);
  EXPECT_EQ(gameLoads, 1);
  // Long enough for the rest of the bar, about 51 frames or 0.85 s at 60 frames a second, plus its
  // 0.1 s delay, so a second load would be counted.
  world.seconds(2.0f);
  EXPECT_EQ(gameLoads, 1);
}

TEST_F(LoadingTest, WaitWithAnotherValueEndsWithoutLoading) {
  loading->gameObject().setActive(true);
  loading->ProgressBarSlider = nullptr;
  loading->startRoutine(loading->WaitForDelay(0));
  // Half a second is about 30 frames, too few for the bar's 101, so a load seen here could only
  // come from the routine started above.
  world.seconds(0.5f);
  EXPECT_EQ(gameLoads, 0);
}

}  // namespace
}  // namespace ape::test
