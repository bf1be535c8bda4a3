// The crash pop-up's second chance and the message pop-ups, in the fixture scene: a
// continue needs a video watched to the end, restores the countdown, the health, the
// sound and a 2 s grace; back and a closed GenericPopUp lead to the game over.

#include <gtest/gtest.h>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "mission/crash_pop_up.h"
#include "mission/generic_pop_up.h"
#include "mission/level.h"
#include "mission/pop_up.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "scenes/fixture_scene.h"
#include "shell/sound_controller.h"
#include "tests/support/fake_ad_networks.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// The ad facade with its settings, as the game creates it.
void addAdFacade() {
  // Called inside world.build together with the rest of the scene, so the facade exists when the
  // fixture runs its first frame.
  GameObject* o = GameObject::create("AdsManager");
  auto& ids = o->addComponent<AdIdsManager>();
  ids.uAdsKey = "game-u";
  ids.lSdkKey = "sdk-l";
  ids.iUserId = "demo-i";
  ids.iAppKey = "0a1b2c3d";
  o->addComponent<IntegrationManager>();
}

// Sets up the fixture scene with a 30 s countdown, a crash pop-up, a crash image and a rewarded
// video on offer from network I. A test stages a loss with wreck or by running the countdown out,
// waits with waitForPopUp, then continues with continueWithVideo or leaves through a button. The
// countdown keeps running during the wait, so tests that care about it set level().time first.
struct CrashPopUpTest : ::testing::Test {
  TestWorld world;
  FakeAdNetworks fakes;
  FixtureScene scene;
  // Both pointers are set while the scene is built and belong to its objects; the fixture does not
  // free them.
  CrashPopUP* crash = nullptr;
  GameObject* crashedImg = nullptr;

  CrashPopUpTest() {
    resetRunState();
    // The fakes go in before the build, because the ad facade is created during it.
    fakes.install(world.runtime());
    fakes.i.rewardedAvailable = true;
    world.build([&] {
      scene = buildFixtureScene({.countdown = 30.0f});
      crash = &scene.crashPopUp->addComponent<CrashPopUP>();
      crashedImg = GameObject::create("CrashedImg", &scene.uiManager->gameObject());
      crashedImg->setActive(false);
      scene.uiManager->crashedImg = crashedImg;
      addAdFacade();
    });
    world.frame();
  }
  ~CrashPopUpTest() override {
    // Run state, time scale and listener are global. A test that ends in the game over leaves the
    // time scale at 0, which would carry over into the next one.
    resetRunState();
    Time::setTimeScale(1.0f);
    AudioListener::setPause(false);
    AudioListener::setVolume(1.0f);
  }

  Level& level() { return *scene.levelManager->currlevel; }

  // The wreck's effects that a continue undoes.
  void wreck() {
    crashedImg->setActive(true);
    scene.vehiclesBtn->setActive(false);
    AudioListener::setPause(true);
    AudioListener::setVolume(0.0f);
    // Asks for the pop-up, which opens 4 s later.
    scene.uiManager->VideoPopUpDelay();
  }
  void waitForPopUp() {
    // The 4 s delay plus a small margin for whole frames. A failed ASSERT leaves only this helper,
    // so the calling test still runs on after it.
    world.seconds(4.05f);
    ASSERT_TRUE(scene.crashPopUp->activeSelf());
  }
  void continueWithVideo() {
    crash->WatchVideoToContinue();
    // The reward is handled within this call, so tests check the result without running a frame.
    fakes.i.reward();
  }
};

TEST_F(CrashPopUpTest, ContinueAfterATimeOutRestartsTheCountdownAtSixtySeconds) {
  // Half a second left and one second played, so the time-out falls about midway.
  level().time = 0.5f;
  world.seconds(1.0f);
  ASSERT_TRUE(scene.timeOutImg->activeSelf());
  waitForPopUp();
  continueWithVideo();
  EXPECT_FLOAT_EQ(level().time, 60.0f);
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  EXPECT_FALSE(scene.timeOutImg->activeSelf()) << "hidden, so the next time-out can fire";
  EXPECT_TRUE(scene.vehiclesBtn->activeSelf());

  // The next time-out shows the pop-up again.
  level().time = 0.2f;
  // The 0.2 s run out at once, but the continue just before gave 2 s of grace that hold the
  // time-out back, hence 2.5 s.
  world.seconds(2.5f);
  EXPECT_TRUE(scene.timeOutImg->activeSelf());
  world.seconds(4.1f);
  EXPECT_TRUE(scene.crashPopUp->activeSelf());
}

TEST_F(CrashPopUpTest, ContinueAfterAWreckKeepsTheCountdownAndBringsTheSoundBack) {
  wreck();
  level().time = 29.05f;  // 25 s left once the pop-up is up
  waitForPopUp();
  float left = level().time;
  EXPECT_NEAR(left, 25.0f, 0.1f) << "the countdown runs behind the pop-up";
  continueWithVideo();
  // After a wreck the remaining time is kept, unlike after a time-out, where a continue sets it to
  // 60 s.
  EXPECT_FLOAT_EQ(level().time, left);
  EXPECT_FALSE(crashedImg->activeSelf());
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(CrashPopUpTest, TwoSecondsOfInvincibilityAfterAContinue) {
  wreck();
  waitForPopUp();
  continueWithVideo();
  EXPECT_TRUE(UIManager::isInvinsible);
  // Forcing the countdown to 0 inside the grace makes a time-out due at once: it must still be
  // held back at 1.9 s and have fired by 2.1 s.
  level().time = 0.0f;
  world.seconds(1.9f);
  EXPECT_TRUE(UIManager::isInvinsible);
  EXPECT_FALSE(scene.timeOutImg->activeSelf()) << "no time-out during the grace";
  world.seconds(0.2f);
  EXPECT_FALSE(UIManager::isInvinsible);
  EXPECT_TRUE(scene.timeOutImg->activeSelf()) << "after 2 s the time-out works again";
}

TEST_F(CrashPopUpTest, AVideoNotWatchedToTheEndDoesNotContinue) {
  wreck();
  waitForPopUp();
  crash->WatchVideoToContinue();  // closed early: no reward event
  fakes.l.send("REWARDAPPROVEDINFO|1");
  world.frame();
  EXPECT_TRUE(scene.crashPopUp->activeSelf());
  EXPECT_FALSE(UIManager::isInvinsible);
  crash->BackBtn();
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  EXPECT_TRUE(scene.gameOverPanel->activeSelf());
  // The game over stops time but must bring back the sound that the wreck had paused and turned
  // down to 0.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(CrashPopUpTest, AWreckAndATimeOutTogetherShowOnePopUp) {
  wreck();
  level().time = 1.0f;
  // The wreck's request is due at 4 s. The countdown ends after 1 s, so its own request is due at
  // about 5 s, and 6 s covers both.
  world.seconds(6.0f);
  EXPECT_TRUE(scene.timeOutImg->activeSelf());
  EXPECT_TRUE(scene.crashPopUp->activeSelf());
  int popUps = 0;
  // Goes through all objects of the world, so a second pop-up created anywhere would be counted.
  for (GameObject* o : world.runtime().objects())
    popUps += o->getComponent<CrashPopUP>() != nullptr ? 1 : 0;
  EXPECT_EQ(popUps, 1);
  continueWithVideo();
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  world.seconds(0.5f);
  EXPECT_FALSE(scene.crashPopUp->activeSelf()) << "the second request does not bring it back";
}

TEST_F(CrashPopUpTest, ClosingAGenericPopUpGivesTheGameOverOnTheNextFrame) {
  GenericPopUp* popUp = nullptr;
  Text* title = nullptr;
  world.build([&] {
    GameObject* o = GameObject::create("GenericPopUp", &scene.uiManager->gameObject());
    popUp = &o->addComponent<GenericPopUp>();
    title = &GameObject::create("Title", o)->addComponent<Text>();
    popUp->title = title;
  });
  world.frame();
  popUp->InitPopUp("Oops", "Something happened", "OK");
  EXPECT_EQ(title->text, "Oops");
  // A Ref turns false once its object is destroyed, so the removal can be checked where a raw
  // pointer would dangle.
  Ref<GameObject> panel = &popUp->gameObject();
  popUp->BackButtonCLicked();
  // Closing works over two frames: time runs again at once, the first frame removes the pop-up,
  // and by the second the game over is up and time has stopped.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(scene.gameOverPanel->activeSelf());
  world.frame();
  EXPECT_FALSE(panel);
  world.frame();
  EXPECT_TRUE(scene.gameOverPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(CrashPopUpTest, PopUpIgnoresItsFourthArgumentAndRemovesItself) {
  PopUp* popUp = nullptr;
  world.build([&] {
    GameObject* o = GameObject::create("PopUp");
    popUp = &o->addComponent<PopUp>();
    popUp->msg_txt = &GameObject::create("Msg", o)->addComponent<Text>();
  });
  popUp->InitPopUp("t", "message", "b", "GameOver");
  EXPECT_EQ(popUp->msg_txt->text, "message");
  Ref<GameObject> panel = &popUp->gameObject();
  popUp->BackBtn();
  world.frame();
  EXPECT_FALSE(panel);
  // The text "GameOver" passed as the fourth argument has no effect on closing, whereas a closed
  // GenericPopUp does end in the game over.
  EXPECT_FALSE(scene.gameOverPanel->activeSelf());
}

}  // namespace
}  // namespace ape::test
