// Level selection: the unlock and star rules over the saved store, and the panel's
// buttons, lock marks and star labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds a panel with ten level buttons, each with a lock and three stars, and keeps plain
// pointers to the parts for the checks. The world owns the objects, so the pointers are good only
// while it lives. Tests that need saved values must write them before build(), because its first
// frame already fills in the panel.
struct LevelSelectionTest : ::testing::Test {
  TestWorld world;
  LevelSelection* selection = nullptr;
  std::vector<Button*> buttons;
  std::vector<GameObject*> locks;
  std::vector<std::vector<Image*>> stars;
  GameObject* play = nullptr;
  GameObject* description = nullptr;
  Text* heading = nullptr;

  LevelSelectionTest() {
    // The selection lives in static members that outlast a test, so it is set here and put back in
    // the destructor for the tests that follow.
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
    UIController::LevelStar = 1;
  }
  ~LevelSelectionTest() override {
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
    UIController::LevelStar = 1;
  }

  // Star images of level button `i` in the earned colour; -1 when they are not a prefix.
  int earned(std::size_t i) const {
    int n = 0;
    for (Image* star : stars[i]) {
      if (star->color != selection->starColor) break;
      ++n;
    }
    // After the first star that is not earned, the others must be unearned as well. With earned,
    // unearned, earned, n stops at 1 and the third star makes the result -1 instead of a
    // misleading 1.
    for (std::size_t k = static_cast<std::size_t>(n); k < stars[i].size(); ++k) {
      if (stars[i][k]->color != selection->starUnearnedColor) return -1;
    }
    return n;
  }

  void build() {
    world.build([&] {
      GameObject* panel = GameObject::create("LevelSelection");
      selection = &panel->addComponent<LevelSelection>();
      for (int i = 0; i < 10; ++i) {
        GameObject* b = GameObject::create("Level" + std::to_string(i + 1), panel);
        // Black is not among the level pictures below and the buttons start switched off, so a
        // check can tell a button the panel has set up from one it has left alone.
        b->addComponent<Image>().color = Color::black();
        buttons.push_back(&b->addComponent<Button>());
        buttons.back()->interactable = false;
        GameObject* lock = GameObject::create("Lock", b);
        locks.push_back(lock);
        stars.emplace_back();
        std::vector<Ref<Image>> refs;
        for (int k = 0; k < 3; ++k) {
          stars.back().push_back(&GameObject::create("Star", b)->addComponent<Image>());
          refs.push_back(stars.back().back());
        }
        selection->levelList.push_back(b);
        selection->levelLockList.push_back(lock);
        selection->levelStarsList.push_back(refs);
      }
      // Three pictures for ten levels make the panel start again from the first one at level 4.
      selection->LevelImgList = {Color::red(), Color::green(), Color::yellow()};
      play = GameObject::create("Play", panel);
      play->addComponent<Button>();
      play->setActive(false);
      description = GameObject::create("Description", panel);
      heading = &GameObject::create("Heading", panel)->addComponent<Text>();
      selection->playBtn = play;
      selection->DiscriptionPanel = description;
      selection->levelNumber = heading;
      selection->LevelUIPanel = panel;
    });
    // The panel does its first refresh in this frame, so the checks may start right after build().
    world.frame();
  }
};

TEST_F(LevelSelectionTest, FreshInstallUnlocksOnlyLevelOneAndRefusesPlayOnALockedLevel) {
  build();
  // The default of -1 tells a stored 1 from a missing key: the first opening writes the unlock
  // count.
  EXPECT_EQ(world.prefs().getInt("MissionMode_1", -1), 1);
  EXPECT_TRUE(buttons[0]->interactable);
  EXPECT_FALSE(buttons[1]->interactable) << "locked buttons keep the scene's state";
  EXPECT_EQ(buttons[0]->getComponent<Image>()->color, Color::red());
  EXPECT_EQ(buttons[1]->getComponent<Image>()->color, Color::black());
  EXPECT_FALSE(locks[0]->activeSelf());
  EXPECT_TRUE(locks[1]->activeSelf());
  EXPECT_FALSE(description->activeSelf());

  // A locked level can still be chosen: its number and description appear and the play button is
  // shown, but it cannot be pressed. Choosing level 1 next switches the button on again.
  selection->LevelsClick(2);
  EXPECT_EQ(heading->text, "Level : 2");
  EXPECT_EQ(UIController::SelectedLevel, 2);
  EXPECT_TRUE(play->activeSelf());
  EXPECT_FALSE(play->getComponent<Button>()->interactable);
  EXPECT_TRUE(description->activeSelf());
  selection->LevelsClick(1);
  EXPECT_TRUE(play->getComponent<Button>()->interactable);

  selection->BackBtnClicked();
  EXPECT_FALSE(play->activeSelf());
  EXPECT_FALSE(description->activeSelf());
  EXPECT_FLOAT_EQ(selection->LevelUIPanel->transform().localPosition().x, 440.0f);
}

TEST_F(LevelSelectionTest, RefreshCyclesThePicturesAndShowsStarsPerMode) {
  // Mode 2 has five levels open. Level 4 has stars in both modes, with different counts, so a
  // mix-up of the keys would show.
  world.prefs().setInt("MissionMode_2", 5);
  world.prefs().setInt("MissionModeStars_2_1", 3);
  world.prefs().setInt("MissionModeStars_2_4", 1);
  world.prefs().setInt("MissionModeStars_1_4", 2);
  UIController::SelectedMissionMode = 2;
  build();
  // The picture is the level's index modulo 3: indexes 3 and 4 get red and green again.
  const Color expected[] = {Color::red(), Color::green(), Color::yellow(), Color::red(),
                            Color::green()};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->getComponent<Image>()->color, expected[i]) << i;
    EXPECT_TRUE(buttons[static_cast<std::size_t>(i)]->interactable) << i;
    EXPECT_FALSE(locks[static_cast<std::size_t>(i)]->activeSelf()) << i;
  }
  EXPECT_TRUE(locks[5]->activeSelf());
  EXPECT_EQ(earned(0), 3);
  EXPECT_EQ(earned(3), 1) << "mode 2's stars, not mode 1's";
  EXPECT_EQ(earned(1), 0);

  UIController::SelectedMissionMode = 1;
  // Changing the mode alone does not touch the panel; this call reads the locks and stars again
  // for the new mode. Mode 1 has no saved count, so its level 2 is locked.
  selection->CheckToUpdateLevelsUnlock();
  EXPECT_EQ(earned(3), 2);
  EXPECT_TRUE(locks[1]->activeSelf());
}

TEST_F(LevelSelectionTest, UnlockGrowsOnlyFromTheHighestUnlockedLevelAndStopsAtTen) {
  struct Case {
    int unlocked, won, expected;
  };
  // A win opens the next level only when it is won on the highest open one: 5 open and 5 won gives
  // 6, but winning level 3 again leaves 5. At 10 there is nothing more to open.
  for (Case c : {Case{1, 1, 2}, Case{5, 5, 6}, Case{5, 3, 5}, Case{9, 9, 10}, Case{10, 10, 10}}) {
    UIController::SelectedMissionMode = 3;
    UIController::SelectedLevel = c.won;
    world.prefs().setInt("MissionMode_3", c.unlocked);
    LevelSelection::SetTotalUnlockLevels();
    EXPECT_EQ(world.prefs().getInt("MissionMode_3"), c.expected)
        << c.unlocked << " unlocked, won " << c.won;
  }
  EXPECT_FALSE(world.prefs().hasKey("MissionMode_1")) << "other modes are untouched";
}

TEST_F(LevelSelectionTest, StarsAddToTheStoredCountCappedAtThreeAndNeverGoDown) {
  struct Case {
    int stored, levelStar, expected;
  };
  // A win with more stars than are stored is added to them and cut at 3: 1 and 2 give 3, and 2 and
  // 3 give 3 instead of 5. A win with the same number or fewer changes nothing, so 2 and 2 stay at
  // 2.
  for (Case c :
       {Case{0, 2, 2}, Case{2, 3, 3}, Case{1, 2, 3}, Case{3, 5, 3}, Case{2, 2, 2}, Case{3, 1, 3}}) {
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 4;
    UIController::LevelStar = c.levelStar;
    world.prefs().setInt("MissionModeStars_1_4", c.stored);
    LevelSelection::SetTotalStarsInEachLevel(c.levelStar);
    EXPECT_EQ(LevelSelection::GetTotalStarsInEachLevel(4), c.expected)
        << "stored " << c.stored << ", LevelStar " << c.levelStar;
  }
  EXPECT_FALSE(world.prefs().hasKey("MissionModeStars_2_4"));
  // Level 10 keeps both digits in its key, so it cannot share one with level 1.
  EXPECT_EQ(PrefKeys::missionModeStars(1, 10), "MissionModeStars_1_10");
}

// Values no run of the game writes (an edited or damaged store) are read as the nearest sound
// one: a count of 0 or below used to lock the mode for good (only a missing key was
// repaired), and negative stars made a win save 0 stars.
TEST_F(LevelSelectionTest, AStoredValueNoGameWritesIsReadAsTheNearestSoundOne) {
  struct Case {
    int stored;
    int read;      // levels unlocked as the panel shows them
    int afterWin;  // stored after winning level 1
  };
  // The capture starts before the first bad value is read and covers the whole test, since the
  // count at the end includes all three keys.
  LogCapture log;
  // The stored 99 is read as 10 but stays in the store after the win, because level 1 is not the
  // highest open level. 0 and -7 are read as 1, so winning level 1 opens level 2.
  for (Case c : {Case{0, 1, 2}, Case{-7, 1, 2}, Case{99, 10, 99}}) {
    SCOPED_TRACE("MissionMode_1 = " + std::to_string(c.stored));
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
    world.prefs().setInt("MissionMode_1", c.stored);
    // build() adds to these lists, so without clearing them index 0 would still be the button of
    // the round before.
    selection = nullptr;
    buttons.clear();
    locks.clear();
    stars.clear();
    build();
    EXPECT_EQ(LevelSelection::GetTotalUnlockLevels(), c.read);
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_EQ(locks[9]->activeSelf(), c.read < 10);
    LevelSelection::SetTotalUnlockLevels();
    EXPECT_EQ(world.prefs().getInt("MissionMode_1"), c.afterWin);
  }

  struct Stars {
    int stored, read, afterWinWithTwo;
  };
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
  // negative cannot be written directly. Negative counts are read as 0, so a win with two stars
  // stores 2; 9 is read as 3 and stays at the limit.
  for (Stars c : {Stars{-5, 0, 2}, Stars{-2147483647 - 1, 0, 2}, Stars{9, 3, 3}}) {
    SCOPED_TRACE("MissionModeStars_1_4 = " + std::to_string(c.stored));
    UIController::SelectedLevel = 4;
    UIController::LevelStar = 2;
    world.prefs().setInt("MissionModeStars_1_4", c.stored);
    EXPECT_EQ(LevelSelection::GetTotalStarsInEachLevel(4), c.read);
    LevelSelection::SetTotalStarsInEachLevel(2);
    EXPECT_EQ(LevelSelection::GetTotalStarsInEachLevel(4), c.afterWinWithTwo);
  }

  world.prefs().setInt("TotalCash", -100);
  // Reading clamps the cash to 0, and the reward below is added to that value.
  EXPECT_EQ(Constants::GetTotalCash(), 0);
  Constants::SetTotalCash(50);
  EXPECT_EQ(world.prefs().getInt("TotalCash"), 50) << "the reward adds to 0, not to -100";
  // Each key is reported the first time it is read out of range in a run.
  EXPECT_EQ(log.lines(), 3) << log.text();
  // The message holds the first bad value of its key, 0, while the later -7 and 99 add no lines.
  // In the same way -5 stands for the three star counts.
  EXPECT_TRUE(log.contains("saved MissionMode_1 is 0")) << log.text();
  EXPECT_TRUE(log.contains("saved MissionModeStars_1_4 is -5")) << log.text();
  EXPECT_TRUE(log.contains("saved TotalCash is -100")) << log.text();
}

}  // namespace
}  // namespace ape::test
