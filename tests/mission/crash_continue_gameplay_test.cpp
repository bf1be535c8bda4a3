// A wreck in the real GamePlay scene and the crash pop-up's continue: the pop-up comes up
// 4 s later over a silenced game, and a watched video puts the truck back with full
// health, its body moving again, the camera following, the controls shown and the sound on.

#include <gtest/gtest.h>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "mission/crash_pop_up.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "scenes/gameplay_scene.h"
#include "shell/sound_controller.h"
#include "tests/support/fake_ad_networks.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_camera.h"

namespace ape::test {
namespace {

// Wrecks the truck in the real gameplay scene by zeroing its health and calling the obstacle
// handler directly, then waits out the delay until the crash pop-up opens. Asking for a video and
// firing the fake network's reward event undoes the wreck, which is checked a frame later, and the
// invincibility that comes with it is checked to lapse afterwards. The static flags and the audio
// listener outlive the test, so the flags are set before the scene is built and both are put back
// at the end.
TEST(CrashContinueGamePlayTest, AWatchedVideoPutsTheWreckedTruckBackWithSoundOn) {
  TestWorld world;
  FakeAdNetworks fakes;
  fakes.install(world.runtime());
  fakes.i.rewardedAvailable = true;
  SoundController::objCreated = false;
  UIManager::isInvinsible = false;
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
  // A counter of 1 marks the intro as seen; otherwise it would hold the level for about half a
  // minute.
  world.prefs().setInt("VideoPlayCounter", 1);
  world.prefs().setInt("ControlsPopUpOnceShow", 1);
  GamePlayScene scene;
  world.build([&] {
    scene = buildGamePlayScene();
    GameObject* ads = GameObject::create("AdsManager");
    auto& ids = ads->addComponent<AdIdsManager>();
    ids.iUserId = "demo-i";
    ids.iAppKey = "0a1b2c3d";
    ads->addComponent<IntegrationManager>();
  });
  world.frame();
  auto* player = findObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  UIManager& ui = *scene.uiManager;
  ASSERT_TRUE(ui.crashPopUp);

  player->currentHeath = 0;
  player->HurdlesDelay();
  // 3.5 s stops short of the 4 s delay, so the silence is checked on its own; the next 0.6 s makes
  // 4.1 s, just past it.
  world.seconds(3.5f);
  EXPECT_TRUE(AudioListener::pause()) << "the wreck silenced the game";
  world.seconds(0.6f);
  ASSERT_TRUE(ui.crashPopUp->activeInHierarchy());
  auto* popUp = ui.crashPopUp->getComponent<CrashPopUP>();
  ASSERT_NE(popUp, nullptr);

  // The request alone does not continue the run. The fake sends its reward only when told to, so
  // the two steps stay separate.
  popUp->WatchVideoToContinue();
  fakes.i.reward();
  world.frame();
  EXPECT_FALSE(ui.crashPopUp->activeSelf());
  EXPECT_FALSE(ui.crashedImg->activeSelf());
  EXPECT_TRUE(ui.vehiclesBtn->activeSelf());
  EXPECT_FLOAT_EQ(player->currentHeath, player->totalHeath);
  EXPECT_FALSE(player->getComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(findObjectOfType<VehicleCamera>()->isEndingPoint);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_TRUE(UIManager::isInvinsible);
  world.seconds(2.1f);
  EXPECT_FALSE(UIManager::isInvinsible);

  SoundController::objCreated = false;
  UIManager::isInvinsible = false;
  AudioListener::setPause(false);
  AudioListener::setVolume(1.0f);
}

}  // namespace
}  // namespace ape::test
