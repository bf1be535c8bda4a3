// The level-complete and game-over screens and the BaseUI buttons, played in the fixture
// scene: the commit of a won level (cash, unlock, stars, bonus and score), once per
// scene; the ways out with their game events; the game-over hints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_ids_manager.h"
#include "ads/ad_placement.h"
#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "mission/base_ui.h"
#include "mission/game_over_hints.h"
#include "mission/game_over_ui.h"
#include "mission/level.h"
#include "mission/level_complete_ui.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "scenes/fixture_scene.h"
#include "shell/constants.h"
#include "shell/sound_controller.h"
#include "tests/support/fake_ad_networks.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// The ad facade with its settings, as the game creates it.
void addAdFacade() {
  // The ids are filled in before IntegrationManager joins the same object, so they are already set
  // when that component first looks at them.
  GameObject* o = GameObject::create("AdsManager");
  auto& ids = o->addComponent<AdIdsManager>();
  ids.uAdsKey = "game-u";
  ids.lSdkKey = "sdk-l";
  ids.iUserId = "demo-i";
  ids.iAppKey = "0a1b2c3d";
  o->addComponent<IntegrationManager>();
}

// Raw pointers into one load of the GamePlay scene. The scene callback replaces the whole struct
// on each load, so a pointer copied out of it must not be used after a reload.
struct EndScreens {
  FixtureScene scene;
  LevelCompleteUI* complete = nullptr;
  GameOverUI* over = nullptr;
  BaseUI* pause = nullptr;
  std::vector<Text*> labels;  // level, star, ring, total

  // Adds the end-screen components to the panels the fixture scene already has, so that the UI
  // manager's own calls, such as LevelComplete(), open the very panels under test.
  void build() {
    scene = buildFixtureScene();
    complete = &scene.levelCompletePanel->addComponent<LevelCompleteUI>();
    for (const char* name : {"LevelBonus", "StarBonus", "RingBonus", "TotalBonus"})
      labels.push_back(
          &GameObject::create(name, scene.levelCompletePanel.get())->addComponent<Text>());
    // The creation order above fixes the indices: 0 level, 1 star, 2 ring, 3 total. shownLabels()
    // returns them in that order and the expected lists depend on it.
    complete->levelBonus_lbl = labels[0];
    complete->starCollectBonus_lbl = labels[1];
    complete->ringBonus_lbl = labels[2];
    complete->totalBonus_lbl = labels[3];
    over = &scene.gameOverPanel->addComponent<GameOverUI>();
    GameObject* pausePanel = GameObject::create("Pause", &scene.uiManager->gameObject());
    // Closed before BaseUI is added, so the component arrives on an inactive panel and the pause
    // starts out hidden.
    pausePanel->setActive(false);
    pause = &pausePanel->addComponent<BaseUI>();
    scene.uiManager->pause = pausePanel;
  }
};

// Both scenes are registered as callbacks that count their loads. MainMenu builds nothing, so the
// counters alone tell where a button led.
struct EndScreenTest : ::testing::Test {
  TestWorld world;
  FakeAdNetworks fakes;
  EndScreens s;
  int menuLoads = 0;
  int gameLoads = 0;

  EndScreenTest() {
    // Called at both ends of a test, because UIController and UIManager keep the run's state in
    // static members that outlive the fixture.
    resetRunState();
    fakes.install(world.runtime());
    Scenes::add("MainMenu", [this] { ++menuLoads; });
    Scenes::add("GamePlay", [this] {
      ++gameLoads;
      // Starts from an empty struct because build() appends to labels. Without this a second load
      // would leave the old scene's labels at indices 0 to 3.
      s = EndScreens();
      s.build();
    });
  }
  ~EndScreenTest() override {
    resetRunState();
    // A won or lost level leaves the time scale at 0, which would stop game time in the next test.
    Time::setTimeScale(1.0f);
  }

  // Loads a fresh level for the given choice, which has to be set before the load. Anything a test
  // wants counted, such as LevelStar or RingCrossingCounter, goes in after this call and before
  // win().
  void play(int mode, int level) {
    UIController::SelectedMissionMode = mode;
    UIController::SelectedLevel = level;
    world.runtime().loadNow("GamePlay");
    world.frame();  // the UI manager's start clears the attempt's counters
  }
  // Opens the panel through the UI manager, then runs one frame so that the panel's component has
  // had its turn before results are read.
  void win() {
    s.scene.uiManager->LevelComplete();
    world.frame();
  }
  std::vector<std::string> shownLabels() const {
    std::vector<std::string> out;
    for (Text* t : s.labels)
      out.push_back(t->text);
    return out;
  }
};

// Beside the breakdown the panel shows the attempt's stars, filling one by one on real time
// (game time is stopped under it), the cash it earned and the time it took.
TEST_F(EndScreenTest, ThePanelShowsTheStarsOneByOneTheCashEarnedAndTheTimeTaken) {
  // The stars and labels below are attached after this call, since the load replaces s and the
  // scene behind it.
  play(2, 3);
  std::vector<Image*> stars;
  for (int k = 0; k < 3; ++k) {
    GameObject* star = GameObject::create("Star", s.scene.levelCompletePanel.get());
    stars.push_back(&star->addComponent<Image>());
    s.complete->starImages.push_back(stars.back());
  }
  s.complete->cashEarned_lbl =
      &GameObject::create("Cash", s.scene.levelCompletePanel.get())->addComponent<Text>();
  s.complete->timeTaken_lbl =
      &GameObject::create("Time", s.scene.levelCompletePanel.get())->addComponent<Text>();
  ASSERT_TRUE(Level::instance);
  // The half second keeps the reading off a whole-second edge. With the frames that play() and
  // win() add, the attempt lasts between 65 and 66 s, and dropping the fraction gives 1:05.
  world.seconds(65.5f);
  UIController::LevelStar = 1;  // one star on the way; the win without a game over adds one
  win();
  EXPECT_EQ(s.complete->cashEarned_lbl->text, "+650");
  EXPECT_EQ(s.complete->timeTaken_lbl->text, "1:05");
  // Counts the stars whose colour equals starOn exactly, so a star in any other colour is taken as
  // unlit.
  auto lit = [&] {
    int n = 0;
    for (Image* star : stars)
      n += star->color == s.complete->starOn ? 1 : 0;
    return n;
  };
  EXPECT_EQ(lit(), 0) << "none at once";
  // LevelStar ends at 2 (one set above, one for the clean win), so one star is lit after 0.4 s,
  // two after 2.4 s, and the third keeps starOff however long the panel stays.
  world.seconds(0.4f);
  EXPECT_EQ(lit(), 1);
  world.seconds(2.0f);
  EXPECT_EQ(lit(), 2) << "only the stars earned";
  EXPECT_EQ(stars[2]->color, s.complete->starOff);
  EXPECT_EQ(LevelCompleteUI::clockText(0), "0:00");
  // The fraction is dropped: 600.9 gives 600 whole seconds, 10 minutes and 0 seconds. Seconds are
  // padded to two digits and minutes are not, as "0:00" shows.
  EXPECT_EQ(LevelCompleteUI::clockText(600.9f), "10:00");
}

TEST_F(EndScreenTest, CashAwardIsFiftyTimesTheRunningLevelNumber) {
  struct Case {
    int mode, level, cash;
  };
  // The running number counts ten levels to a mode: mode 2 level 3 is 10 + 3 = 13, so 13 x 50 =
  // 650, and mode 3 level 10 is 30, so 1500.
  for (Case c : {Case{1, 1, 50}, Case{2, 3, 650}, Case{3, 10, 1500}}) {
    // Put back to 100 in each round, so one case's award does not carry into the next.
    world.prefs().setInt("TotalCash", 100);
    play(c.mode, c.level);
    win();
    EXPECT_EQ(Constants::GetTotalCash(), 100 + c.cash) << c.mode << ":" << c.level;
  }
}

TEST_F(EndScreenTest, BonusBreakdownIsShownAndAddedToTheScore) {
  struct Case {
    bool star;
    int rings;
    std::vector<std::string> labels;
    int score;
  };
  // With the star and four rings: 100 for the level, 50 for the star, 4 x 5 = 20 for the rings,
  // 170 in all. The total is also what the stored score grows by, from 40 to 210.
  for (const Case& c : {Case{false, 0, {"100", "0", "0", "100"}, 100},
                        Case{true, 4, {"100", "50", "20", "170"}, 170}}) {
    world.prefs().setInt("TotalScore", 40);
    play(1, 2);
    UIManager::isStarCollect = c.star;
    UIManager::RingCrossingCounter = c.rings;
    win();
    EXPECT_EQ(shownLabels(), c.labels);
    EXPECT_EQ(Constants::GetTotalScore(), 40 + c.score);
  }
}

TEST_F(EndScreenTest, UnlocksOnlyFromTheHighestUnlockedLevelAndNeverPastTen) {
  struct Case {
    int unlocked, won, after;
  };
  // Winning the newest level opens the next (4 to 5), replaying an older one changes nothing (3
  // won with 5 open), and level 10 has nothing after it, so 10 stays 10.
  for (Case c : {Case{1, 1, 2}, Case{5, 3, 5}, Case{4, 4, 5}, Case{10, 10, 10}, Case{9, 9, 10}}) {
    world.prefs().setInt("MissionMode_2", c.unlocked);
    play(2, c.won);
    win();
    EXPECT_EQ(world.prefs().getInt("MissionMode_2"), c.after) << c.unlocked << "/" << c.won;
  }
}

TEST_F(EndScreenTest, StarsNeverGoDownNorOverThree) {
  struct Case {
    int stored, levelStarBefore;
    bool died;
    int levelStarAfter, storedAfter;
  };
  // LevelStar gains 1 for a level won without a game over; the stored stars then become
  // stored + LevelStar (at most 3) when stored is below LevelStar.
  for (Case c : {Case{0, 1, false, 2, 2}, Case{0, 1, true, 1, 1}, Case{2, 1, false, 2, 2},
                 Case{1, 1, false, 2, 3}, Case{3, 4, false, 5, 3}}) {
    // Traced: stored 1 with LevelStar raised to 2 gives 1 + 2 = 3. Stored 2 is not below 2, so it
    // stays. Stored 3 with LevelStar 5 would give 8 and is held at 3, while LevelStar itself keeps
    // its 5.
    world.prefs().setInt("MissionModeStars_1_6", c.stored);
    play(1, 6);
    UIController::LevelStar = c.levelStarBefore;  // stars picked up during the attempt
    UIManager::isPlayerDieOnce = c.died;
    win();
    EXPECT_EQ(UIController::LevelStar, c.levelStarAfter);
    EXPECT_EQ(world.prefs().getInt("MissionModeStars_1_6"), c.storedAfter)
        << "stored " << c.stored << ", LevelStar " << c.levelStarBefore << ", died " << c.died;
  }
}

TEST_F(EndScreenTest, TheCommitRunsOncePerSceneHoweverOftenThePanelShows) {
  play(1, 1);
  win();
  // Hidden so that the next win() shows the panel a second time. A commit tied to each showing
  // would pay 50 twice and leave 100.
  s.scene.levelCompletePanel->setActive(false);
  win();
  EXPECT_EQ(Constants::GetTotalCash(), 50);
  EXPECT_EQ(Constants::GetTotalScore(), 100);
  s.complete->Replay();
  world.frame();
  EXPECT_EQ(gameLoads, 2);
  // The replayed scene needs the same first frame that play() gives, in which the UI manager
  // starts and clears the counters.
  world.frame();
  win();
  EXPECT_EQ(Constants::GetTotalCash(), 100) << "a replayed scene commits its own win";
}

// What one press should cause. gameLoads includes the load made by play() itself, so 1 means no
// reload and 2 means the level was loaded again.
struct AdEventsCase {
  const char* button;
  int homeShows, replayShows, exitShows;
  int menuLoads, gameLoads;
};

TEST_F(EndScreenTest, WaysOutReportTheirEventsAndTurnTimeAndSoundBackOn) {
  // Each event is served by its own network, so the shows count the events reported.
  const std::vector<adRequest> savedHome = AdPlacement::OnHomeButton;
  const std::vector<adRequest> savedReplay = AdPlacement::OnReplayButton;
  const std::vector<adRequest> savedExit = AdPlacement::OnExitScreen;
  // Home and replay can share a network because no case reports both, so their expected shows are
  // simply added. The exit screen needs its own to be told apart from home in the "next" case.
  AdPlacement::OnHomeButton = {adRequest::NetworkI};
  AdPlacement::OnReplayButton = {adRequest::NetworkI};
  AdPlacement::OnExitScreen = {adRequest::NetworkL};
  fakes.i.interstitialReady = true;
  fakes.l.interstitialReady = true;
  world.build([] { addAdFacade(); });

  // Next reports home and then exit screen in one press; the exit-screen report comes in
  // the frame the home report put an advert up, so it shows none.
  for (AdEventsCase c :
       {AdEventsCase{"next", 1, 0, 0, 1, 1}, AdEventsCase{"home", 1, 0, 0, 1, 1},
        AdEventsCase{"replay", 0, 1, 0, 0, 2}, AdEventsCase{"resume", 0, 0, 0, 0, 1}}) {
    SCOPED_TRACE(c.button);
    menuLoads = 0;
    gameLoads = 0;
    play(1, 1);
    win();
    // The fakes' counters run on through all the cases, so only differences count. They are read
    // after win(), which keeps any advert shown by the win itself out of the result.
    int iBefore = fakes.i.showInterstitialCalls;
    int lBefore = fakes.l.showInterstitialCalls;
    // Sound is turned off by hand, so the checks below pass only if the button turned it back on.
    AudioListener::setPause(true);
    AudioListener::setVolume(0.0f);
    std::string b = c.button;
    if (b == "next") s.complete->NextPressed();
    if (b == "home") s.complete->Home();
    if (b == "replay") s.complete->Replay();
    if (b == "resume") {
      // Resume has two more duties than the other ways out: closing its own panel and switching
      // the main camera on again. Both are put in the opposite state first.
      s.scene.uiManager->mainCam->setActive(false);
      s.pause->gameObject().setActive(true);
      world.frame();
      s.pause->Resume();
      EXPECT_FALSE(s.pause->gameObject().activeSelf());
      EXPECT_TRUE(s.scene.uiManager->mainCam->activeSelf());
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(fakes.i.showInterstitialCalls - iBefore, c.homeShows + c.replayShows);
    EXPECT_EQ(fakes.l.showInterstitialCalls - lBefore, c.exitShows);
    // Time and sound are checked straight after the press, but the scene counters only after a
    // frame, which gives the requested load its chance to happen.
    world.frame();
    EXPECT_EQ(menuLoads, c.menuLoads);
    EXPECT_EQ(gameLoads, c.gameLoads);
  }
  // The placement lists are static, so the test's routing would otherwise stay in force for later
  // tests.
  AdPlacement::OnHomeButton = savedHome;
  AdPlacement::OnReplayButton = savedReplay;
  AdPlacement::OnExitScreen = savedExit;
}

TEST_F(EndScreenTest, SettingsAndStoreButtonsOpenTheirPanelsWithTimeStopped) {
  play(1, 1);
  GameObject* controls = GameObject::create("ControlSettings");
  GameObject* store = GameObject::create("Store");
  // Both panels start closed, so finding them open later is the work of the buttons.
  controls->setActive(false);
  store->setActive(false);
  s.scene.uiManager->controlSettings = controls;
  s.scene.uiManager->storeUI = store;
  s.scene.uiManager->GameOver();
  world.frame();
  s.over->VehicleSettingsClicked();
  s.over->StoreBtnClicked();
  // The control-scheme panel shows as a copy of the template, as on the first level.
  GameObject* shown = GameObject::find("ControlSettings(Clone)");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->activeInHierarchy());
  EXPECT_TRUE(store->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  s.scene.uiManager->CloseControlsPopUp();
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game over still holds the time";
}

TEST(GameOverHintsTest, EachHintOneInNPlusThreeAndTheUpgradeHintOtherwise) {
  TestWorld world(7);
  Text* label = nullptr;
  GameOverHints* hints = nullptr;
  world.build([&] {
    GameObject* o = GameObject::create("Hint");
    label = &o->addComponent<Text>();
    hints = &o->addComponent<GameOverHints>();
    // Inactive at first, so the activation below is what picks the first text.
    o->setActive(false);
  });
  hints->gameObject().setActive(true);
  EXPECT_EQ(label->text, "upgrade vehicles ") << "no hints: always the upgrade hint";

  hints->text = {"a", "b"};
  int upgrade = 0;
  // With two hints there are 2 + 3 = 5 equal outcomes, three of them the upgrade hint: 0.6. Over
  // 5000 draws the standard deviation is about 0.007, so the 0.03 margin is more than four of
  // them.
  const int draws = 5000;
  for (int i = 0; i < draws; ++i) {
    // Each switch from off to on makes one new draw.
    hints->gameObject().setActive(false);
    hints->gameObject().setActive(true);
    if (label->text == "upgrade vehicles ") ++upgrade;
  }
  // 3 in 5 draws give the upgrade hint.
  EXPECT_NEAR(static_cast<double>(upgrade) / draws, 0.6, 0.03);
}

}  // namespace
}  // namespace ape::test
