// The whole way round through the real app: GameHost with the game's scene table, the
// frame loop of a headless run and script lines of clicks. Splash, mission mode, level,
// vehicle, continue, loading; the level is won (the truck is placed in the paint ring and
// rolled into the destination, the one thing that is not a click); next; the menu shows
// the new cash and the next level unlocked; a second start on the same data folder reads
// them back from the store.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/game_host.h"
#include "app/script_runner.h"
#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "shell/sound_controller.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool shown(const std::string& path) {
  return UiPointer::findPath(path) != nullptr;
}

std::string text(const std::string& path) {
  GameObject* o = UiPointer::findPath(path);
  Text* t = o != nullptr ? o->getComponentInChildren<Text>() : nullptr;
  return t != nullptr ? t->text : "<none>";
}

// One host run with a headless loop; script lines are played when their step's condition
// holds, the way the script runner plays them at their time.
struct AppRun {
  GameHost host;
  double clock = 0;

  explicit AppRun(const AppOptions& options) : host(options) {}

  void click(const std::string& path) {
    std::string error;
    auto script = ScriptRunner::parse("0 click \"" + path + "\"\n", "round-trip", error);
    ASSERT_TRUE(script) << error;
    script->runDue(0, nullptr);
  }
  void frame() {
    host.runtime().frame(kFrame);
    clock += kFrame;
    // Adverts and the intro are closed the way a player closes them.
    if (shown("HouseAd.Interstitial/CloseButton")) click("HouseAd.Interstitial/CloseButton");
    if (shown("IntroUI/SkipBtn")) click("IntroUI/SkipBtn");
  }
  // Frames until `condition` holds; false after `limit` seconds.
  bool until(const std::function<bool()>& condition, float limit) {
    for (float t = 0; t < limit; t += kFrame) {
      if (condition()) return true;
      frame();
    }
    return condition();
  }
  bool step(const std::string& path, float limit = 10.0f) {
    // An advert over the screen is closed first (frame() does that once it can be).
    if (!until([&] { return shown(path) && !shown("HouseAd.Interstitial"); }, limit)) return false;
    frame();  // a player presses what a drawn frame shows
    click(path);
    frame();
    return true;
  }
};

PlayerController* player() {
  return findObjectOfType<PlayerController>();
}

void place(Vec3 at, float speed) {
  PlayerController* p = player();
  auto* body = p->getComponent<Rigidbody>();
  body->setKinematic(false);
  p->transform().setPositionAndRotation(at + Vec3(0, 1.2f, 0), Quat(1, 0, 0, 0));
  body->setVelocity({0, 0, speed});
  body->setAngularVelocity(Vec3(0));
}

TEST(RoundTripTest, SplashToAWonLevelAndBackToTheMenuWithTheProgressKept) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("apetruck-round-trip-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  AppOptions options;
  options.headless = true;
  options.scene = "Splash";
  options.seed = 5;
  options.dataDir = dir.string();
  SoundController::objCreated = false;
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
  UIController::LevelStar = 1;
  {
    AppRun run(options);
    ASSERT_TRUE(run.host.start());
    ASSERT_TRUE(run.step("SplashCanvas/TapArea"));
    ASSERT_TRUE(run.step("MenuCanvas/Home/ModePanel/Mode1"));
    ASSERT_TRUE(run.step("MenuCanvas/LevelSelection/Levels/Level1"))
        << "level panel shown: " << shown("MenuCanvas/LevelSelection")
        << ", home shown: " << shown("MenuCanvas/Home") << ", scene " << Scenes::active().name;
    ASSERT_TRUE(run.step("MenuCanvas/LevelSelection/Play"));
    ASSERT_TRUE(run.step("MenuCanvas/VehicleSelection/Continue"));
    EXPECT_TRUE(shown("MenuCanvas/LoadingPanel")) << "the loading panel";
    ASSERT_TRUE(run.until([] { return Scenes::active().name == "GamePlay"; }, 10.0f));
    // The intro cut-scene plays first; its skip button is pressed when it shows.
    ASSERT_TRUE(run.until([] { return player() != nullptr; }, 60.0f));
    EXPECT_EQ(UIController::SelectedLevel, 1);

    // Into the paint ring once the level is in play, then to the destination.
    ASSERT_TRUE(run.until(
        [] {
          auto* body = player()->getComponent<Rigidbody>();
          return Level::instance && !body->isKinematic() && !shown("IntroUI/SkipBtn");
        },
        60.0f));
    run.until([] { return false; }, 0.5f);
    // The first level ever shows the control-scheme hint; the level waits for its OK.
    ASSERT_TRUE(run.step("InLevelUI/ControlsPopUp(Clone)/OkBtn"));
    place({0, 0, 80}, 0);
    UIManager* ui = findObjectOfType<UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(run.until(
        [&] {
          Level* level = Level::instance.get();
          return level != nullptr && level->FinalDestinationPanel &&
                 level->FinalDestinationPanel->activeInHierarchy() && !ui->istasktimerStart;
        },
        30.0f));
    place({80, 0, 154}, 6.0f);
    ASSERT_TRUE(run.step("InLevelUI/LevelComplete/NextBtn", 20.0f));

    ASSERT_TRUE(run.until([] { return Scenes::active().name == "MainMenu"; }, 5.0f));
    ASSERT_TRUE(run.until([] { return shown("MenuCanvas/Home/ModePanel/Mode1"); }, 5.0f));
    run.frame();
    EXPECT_EQ(text("MenuCanvas/TotalCashBox/TotalCash"), "50");
    ASSERT_TRUE(run.step("MenuCanvas/Home/ModePanel/Mode1"));
    EXPECT_FALSE(shown("MenuCanvas/LevelSelection/Levels/Level2/Lock")) << "level 2 unlocked";
    EXPECT_TRUE(shown("MenuCanvas/LevelSelection/Levels/Level3/Lock"));
  }
  // A second start on the same data folder.
  SoundController::objCreated = false;
  {
    AppRun run(options);
    ASSERT_TRUE(run.host.start());
    run.frame();
    EXPECT_EQ(Prefs::current().getInt("TotalCash"), 50);
    EXPECT_EQ(Prefs::current().getInt("MissionMode_1"), 2);
    EXPECT_GE(Prefs::current().getInt("MissionModeStars_1_1"), 1);
  }
  SoundController::objCreated = false;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ape::test
