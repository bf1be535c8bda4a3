// The level spine played in the fixture scene: level and vehicle enabling, scene
// dressing, the countdown with its time-out, and task sequencing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_settings.h"
#include "scenes/fixture_scene.h"
#include "shell/sound_controller.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds a fixture scene for each test, steps it frame by frame and reads back what the level, its
// manager and the UI did. The mode and level selection and the UI flags are static, so they
// outlive a scene and are reset before and after each test. load() writes the selection before it
// builds the scene, because creation already picks the level and the car. Saved preferences
// therefore go in before load(), while changes to built objects come after it. The first
// world.frame() then runs the starts, which reset the attempt and show the first task.
struct LevelTest : ::testing::Test {
  TestWorld world;
  FixtureScene scene;

  LevelTest() { resetRunState(); }
  // A destructor's body runs before its members are destroyed, so this reset happens while the
  // world and the scene still exist.
  ~LevelTest() override { resetRunState(); }

  void load(int mode, int level, FixtureSceneOptions options = {}) {
    UIController::SelectedMissionMode = mode;
    UIController::SelectedLevel = level;
    world.build([&] { scene = buildFixtureScene(options); });
  }
  // Dereferences the manager's current level, so it may be called only after load().
  Level& level() { return *scene.levelManager->currlevel; }
  // Keeps the order of TaskList, so an ElementsAre check fixes both which task is on and how many
  // are listed.
  std::vector<bool> activeTasks() {
    std::vector<bool> out;
    for (const auto& t : level().TaskList)
      out.push_back(t->activeSelf());
    return out;
  }
};

// --- enabling and dressing ---------------------------------------------------------

struct ModeCase {
  // mode and level count from 1, index from 0 through ten levels a mode: mode 2, level 3 gives (2
  // - 1) * 10 + (3 - 1) = 12.
  int mode, level, index;
  bool desertFog;
};

// LevelTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LevelEnableTest : public LevelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LevelEnableTest, EnablesTheEntryOfTheModeAndLevel) {
  const ModeCase& c = GetParam();
  load(c.mode, c.level);
  LevelManager& m = *scene.levelManager;
  EXPECT_EQ(m.thisLevel, c.index + 1);
  // Walks all thirty entries, not just the expected one, so a second level left enabled would fail
  // too.
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(scene.levels[static_cast<std::size_t>(i)]->activeSelf(), i == c.index) << i;
  }
  EXPECT_EQ(m.currlevel.get(),
            scene.levels[static_cast<std::size_t>(c.index)]->getComponent<Level>());
  EXPECT_EQ(Level::instance.get(), m.currlevel.get());
  EXPECT_EQ(LevelManager::instance.get(), &m);
  EXPECT_EQ(RenderSettings::fogColor(), c.desertFog ? m.fogDesertColor : Color::white());
  // The sky, light and material lists hold one entry per mode, so mode 1 reads entry 0.
  std::size_t e = static_cast<std::size_t>(c.mode - 1);
  EXPECT_EQ(m.mainCamSkybox->material, m.skyList[e]);
  EXPECT_EQ(m.directionalLight->color, m.lightColorList[e]);
  EXPECT_EQ(m.env[0]->getComponent<MeshRenderer>()->material, m.envMat[e]);
  EXPECT_EQ(m.envBase[0]->getComponent<MeshRenderer>()->material, m.envBaseMat[e]);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelEnableTest,
                         ::testing::Values(ModeCase{1, 1, 0, false}, ModeCase{1, 10, 9, false},
                                           ModeCase{2, 3, 12, true}, ModeCase{3, 10, 29, false}),
                         [](const auto& info) {
                           // Test names must be unique within the suite; the mode and level pair
                           // gives names such as Mode2Level3.
                           return "Mode" + std::to_string(info.param.mode) + "Level" +
                                  std::to_string(info.param.level);
                         });

TEST_F(LevelTest, SavedVehicleIsEnabledAndVehicleZeroByDefault) {
  load(1, 1);
  EXPECT_TRUE(scene.cars[0]->activeSelf());
  EXPECT_FALSE(scene.cars[1]->activeSelf());
}

TEST_F(LevelTest, SavedVehicleChoosesTheCar) {
  // Saved before load() because the car is chosen during creation: the checks below pass without a
  // single frame.
  world.prefs().setInt("SelectedVehicle", 1);
  load(1, 1);
  EXPECT_EQ(scene.levelManager->CarIndex, 1);
  EXPECT_FALSE(scene.cars[0]->activeSelf());
  EXPECT_TRUE(scene.cars[1]->activeSelf());
}

TEST_F(LevelTest, IndicesOutsideTheListsFallBackToEntryZero) {
  // The capture must exist before load(), since both messages are logged while the scene is being
  // built.
  LogCapture log;
  world.prefs().setInt("SelectedVehicle", 7);
  load(2, 11, {.levels = 10});  // entry 20 of a ten-level list
  EXPECT_TRUE(scene.cars[0]->activeSelf());
  EXPECT_TRUE(log.contains("saved vehicle 7 is outside CarsList"));
  EXPECT_TRUE(scene.levels[0]->activeSelf());
  EXPECT_TRUE(log.contains("level index 20 is outside LevelList"));
  // thisLevel follows the fallback entry: 0 + 1 = 1, not the 21 that the requested index would
  // give.
  EXPECT_EQ(scene.levelManager->thisLevel, 1);
}

TEST_F(LevelTest, KidnappingLevelHidesArrowsAndShowsTheQuota) {
  // The quota on screen comes from the civilians option, hence the text "8" after the first frame.
  load(1, 4, {.kidnapping = true, .civilians = 8});
  world.frame();
  for (const auto& a : scene.arrows)
    EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(scene.civiliansText->text, "8");
  EXPECT_TRUE(scene.uiManager->CivilianCountPanel->activeSelf());
  EXPECT_EQ(scene.uiManager->TaskDescriptionList_new.size(), 2u);
}

TEST_F(LevelTest, OrdinaryLevelKeepsArrowsAndUsesFourLines) {
  load(1, 4);
  world.frame();
  for (const auto& a : scene.arrows)
    EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(scene.uiManager->CivilianCountPanel->activeSelf());
  EXPECT_EQ(scene.uiManager->TaskDescriptionList_new.size(), 4u);
}

// --- countdown -----------------------------------------------------------------------

TEST(CountdownTextTest, RoundsHalvesToEven) {
  // Halves are exact in binary floats, so these are true ties. Rounding them away from zero would
  // turn 0.5 into 1 and 2.5 into 3, which the expected texts rule out.
  struct Case {
    float t;
    const char* text;
  };
  for (Case c :
       {Case{0.5f, "Time Left:0"}, Case{1.5f, "Time Left:2"}, Case{2.5f, "Time Left:2"},
        Case{3.5f, "Time Left:4"}, Case{12.5f, "Time Left:12"}, Case{13.5f, "Time Left:14"},
        Case{57.3f, "Time Left:57"}, Case{99.9f, "Time Left:100"}}) {
    EXPECT_EQ(Level::countdownText(c.t), c.text) << c.t;
  }
}

TEST_F(LevelTest, CountdownShowsTheValueBeforeEachDecrement) {
  load(1, 1, {.countdown = 2.0f});
  world.frame();
  EXPECT_EQ(scene.timeText->text, "Time Left:2");
  // The text still reads 2 although one frame's time has already been taken off, which shows that
  // the text is written first.
  EXPECT_NEAR(level().time, 2.0f - TestWorld::kFrameTime, 1e-4f);
  world.seconds(1.99f);
  EXPECT_EQ(scene.timeText->text, "Time Left:0") << "the last number shown is 0";
}

TEST_F(LevelTest, TimeOutAsksForTheCrashPopUpFourSecondsLater) {
  load(1, 1, {.countdown = 1.0f});
  world.seconds(1.1f);
  EXPECT_TRUE(scene.timeOutImg->activeSelf());
  EXPECT_FALSE(scene.vehiclesBtn->activeSelf());
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  // 1.1 + 3.8 = 4.9 s, just short of the pop-up due about 5 s in (1 s of countdown plus 4 s of
  // delay); the next 0.3 s passes it.
  world.seconds(3.8f);
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  world.seconds(0.3f);
  EXPECT_TRUE(scene.crashPopUp->activeSelf());
  EXPECT_EQ(world.runtime().invokeCount(), 0u) << "asked once: the shown image stops repeats";
}

TEST_F(LevelTest, CountdownStopsWhileGameTimeStandsStill) {
  load(1, 1, {.countdown = 10.0f});
  world.frame();
  // Set after the first frame because the start puts the time scale back to 1.
  Time::setTimeScale(0.0f);
  float before = level().time;
  world.seconds(5.0f);
  EXPECT_FLOAT_EQ(level().time, before);
}

TEST_F(LevelTest, InvincibilityHoldsTheTimeOutUntilItClears) {
  load(1, 1, {.countdown = 0.5f});
  // Must follow load(), as creation clears this flag.
  UIManager::isInvinsible = true;
  world.seconds(3.0f);
  EXPECT_FALSE(scene.timeOutImg->activeSelf());
  // The clock itself is not held: it runs out under invincibility, and only the time-out waits.
  // One frame after the flag clears is then enough to show the image.
  EXPECT_LE(level().time, 0.0f);
  UIManager::isInvinsible = false;
  world.frame();
  EXPECT_TRUE(scene.timeOutImg->activeSelf());
  world.seconds(4.1f);
  EXPECT_TRUE(scene.crashPopUp->activeSelf());
}

TEST_F(LevelTest, HiddenTimeOutParentRepeatsTheRequestEveryFrame) {
  load(1, 1, {.countdown = 0.1f});
  GameObject* hiddenParent = GameObject::create("HiddenPanel");
  hiddenParent->setActive(false);
  // Under an inactive parent the image cannot become visible, whatever its own flag says, so the
  // check that normally stops repeats never succeeds.
  scene.timeOutImg->transform().setParent(&hiddenParent->transform());
  // Half a second passes the 0.1 s countdown but not the four-second delay, so the repeated
  // requests are still pending when counted.
  world.seconds(0.5f);
  EXPECT_GT(world.runtime().invokeCount(), 1u) << "the image never shows, so it asks again";
}

// --- tasks ---------------------------------------------------------------------------

TEST_F(LevelTest, TasksActivateOneAtATime) {
  load(1, 1, {.tasksPerLevel = 3});
  world.frame();  // the UI manager's start completes the "task -1"
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(true, false, false));
  UIManager& ui = *scene.uiManager;
  ui.UIGameTotalTask();
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(false, true, false));
  ui.UIGameTotalTask();
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(false, false, true));
  ui.UIGameTotalTask();
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(false, false, false));
  // A fourth completion, with only three tasks, shows nothing new but is still counted, so the
  // counter ends at 4.
  ui.UIGameTotalTask();
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(false, false, false));
  EXPECT_EQ(ui.counterOfTaskDone, 4);
}

TEST_F(LevelTest, NoTasksHidesEverythingAtStart) {
  load(1, 1, {.tasksPerLevel = 0, .listedTasks = 2});
  // Switched on by hand so that the check proves the start hides tasks, rather than finding them
  // already hidden.
  level().TaskList[1]->setActive(true);
  world.frame();
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(false, false));
  EXPECT_EQ(level().localActiveTaskNo, -1);
}

TEST_F(LevelTest, MoreTasksThanListedIsReportedNotACrash) {
  LogCapture log;
  load(1, 1, {.tasksPerLevel = 3, .listedTasks = 1});
  world.frame();
  // Completing task 0 asks for entry 1 of a one-entry list; the request is logged and task 0 stays
  // shown.
  scene.uiManager->UIGameTotalTask();
  EXPECT_TRUE(log.contains("TaskList has 1 entries"));
  EXPECT_THAT(activeTasks(), ::testing::ElementsAre(true));
}

// --- per-attempt run state ---------------------------------------------------------

TEST_F(LevelTest, StartResetsTheAttemptAndTheClockRuns) {
  UIManager::isInvinsible = true;
  UIManager::isStarCollect = true;
  UIManager::isPlayerDieOnce = true;
  UIManager::RingCrossingCounter = 5;
  UIController::LevelStar = 3;
  Time::setTimeScale(0.0f);
  load(1, 1);
  // Checked before any frame: this flag is cleared at creation, while the others below are checked
  // after the start.
  EXPECT_FALSE(UIManager::isInvinsible) << "cleared at creation";
  world.frame();
  EXPECT_FALSE(UIManager::isStarCollect);
  EXPECT_FALSE(UIManager::isPlayerDieOnce);
  EXPECT_EQ(UIManager::RingCrossingCounter, 0);
  EXPECT_EQ(UIController::LevelStar, 1) << "stars of an earlier level do not carry over";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelTest, LevelStartPlaysTheInGameMusicAndTheEndsPlayTheirJingles) {
  load(1, 1);
  world.frame();
  auto* source = findObjectOfType<SoundController>()->getComponent<AudioSource>();
  EXPECT_EQ(source->clip->name, "ingame_music");
  EXPECT_TRUE(source->isPlaying());
  scene.uiManager->LevelComplete();
  EXPECT_EQ(source->clip->name, "level_complete");
  EXPECT_FALSE(source->loop) << "a jingle ends the looping";
}

TEST_F(LevelTest, GameOverOnceThenAReplayClearsTheFlag) {
  load(1, 1);
  world.frame();
  scene.uiManager->GameOver();
  scene.uiManager->GameOver();
  EXPECT_TRUE(UIManager::isPlayerDieOnce);
  // The default of -1 tells a stored 0 from a value never written. The preference holds 0 even
  // while the static flag is true.
  EXPECT_EQ(world.prefs().getInt("isPlayerDieOnce", -1), 0);
  EXPECT_TRUE(scene.gameOverPanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

  // The callback assigns scene again, so after the reload the fixture points at the new objects
  // and not at those of the old scene.
  Scenes::add("GamePlay", [this] { scene = buildFixtureScene(); });
  Scenes::load("GamePlay");  // a replay reloads the scene
  world.frame();
  world.frame();
  EXPECT_FALSE(UIManager::isPlayerDieOnce);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelTest, AWonLevelNeverTimesOut) {
  load(1, 1, {.countdown = 1.0f});
  world.frame();
  // What the arrival does: the panel in 7 s, and the level counts as won.
  scene.uiManager->DelayPopUpShow("LevelComplete", 7.0f);
  level().LevelWon();
  // 5.2 s is past both the 1 s countdown and the 4 s delay after it, so an unheld time-out would
  // have shown its image and its pop-up by now.
  world.seconds(5.2f);
  EXPECT_FALSE(scene.timeOutImg->activeSelf()) << "the countdown holds once the level is won";
  EXPECT_FALSE(scene.crashPopUp->activeSelf());
  // 5.2 + 2.0 = 7.2 s, just past the 7 s asked for the panel.
  world.seconds(2.0f);
  EXPECT_TRUE(scene.levelCompletePanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(LevelTest, ControlsPopUpIsClonedOnlyOnTheFirstLevelEver) {
  load(1, 1);
  GameObject* popUp = GameObject::create("ControlsPopUp");
  popUp->setActive(false);
  // Put in place before the first frame, because the clone is made during that frame.
  scene.uiManager->controlSettings = popUp;
  world.frame();
  Transform& canvas = scene.uiManager->transform();
  // ASSERT rather than EXPECT, since the next check dereferences the result.
  ASSERT_NE(canvas.find("ControlsPopUp(Clone)"), nullptr);
  EXPECT_TRUE(canvas.find("ControlsPopUp(Clone)")->gameObject().activeSelf())
      << "the hidden template's copy shows";
  EXPECT_EQ(world.prefs().getInt("ControlsPopUpOnceShow"), 1);
  int children = canvas.childCount();
  // With the preference now 1, a direct call adds no second clone, so the child count stays the
  // same.
  scene.uiManager->ControlsSettingsPopUp();
  EXPECT_EQ(canvas.childCount(), children);
}

}  // namespace
}  // namespace ape::test
