// The lucky-level bonus: which lucky level is named, when the bonus button unlocks on the
// level-complete screen, the seeded prize draw and moving past the last lucky level.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu/game_state_panel.h"
#include "platform/core/game_object.h"
#include "platform/store/random.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Checks the bonus panel against the lucky levels 3, 6 and 9. make() sets the selected level,
// wires up a complete panel in its locked look and runs one frame, so the tests can read the
// outcome straight away. Claimed flags live in the saved store and have to be written before
// make(), because that first frame picks the lucky level. The world has a fixed seed, which makes
// the prize draws repeatable.
struct LuckyLevels : ::testing::Test {
  TestWorld world{7};
  Ref<GameStatePanel> panel;

  // SelectedLevel is static and outlives the world, so it is put back for the next test.
  ~LuckyLevels() override { RunState::SelectedLevel = 1; }

  GameStatePanel& make(int selected, bool levelClear) {
    RunState::SelectedLevel = selected;
    world.build([&] {
      GameObject* root = GameObject::create("LuckyPanel");
      auto& p = root->addComponent<GameStatePanel>();
      p.luckyLevels = {3, 6, 9};
      p.isLevelClearState = levelClear;
      p.ref_BonusText = &GameObject::create("BonusText", root)->addComponent<Text>();
      p.ref_bonusMsg = &GameObject::create("BonusMsg", root)->addComponent<Text>();
      auto& button = GameObject::create("BonusButton", root)->addComponent<Button>();
      button.interactable = false;
      p.ref_Bonus_btn = &button;
      p.ref_HandPointing = GameObject::create("Hand", root);
      p.ref_HandPointing->setActive(false);
      p.ref_Locker = &GameObject::create("Lock", root)->addComponent<Image>();
      p.ref_inventory = &GameObject::create("Prize", root)->addComponent<Image>();
      // The draw leaves out the last picture: four entries give prizes 1 to 3.
      p.ref_inventorySprites = {"prize100", "prize150", "prize200", "prizeSpare"};
      p.ref_congratsPanel = GameObject::create("Congrats", root);
      p.ref_congratsPanel->setActive(false);
      panel = &p;
    });
    world.frame();
    return *panel;
  }
};

TEST_F(LuckyLevels, TheNextUnclaimedLuckyLevelIsNamedAndUnlocksOnlyWhenWon) {
  struct Case {
    int selected;
    bool levelClear;
    int claimedUpTo;  // lucky entries 0 .. claimedUpTo - 1 claimed
    const char* text;
    bool unlocked;
  };
  // The level named is the first unclaimed one at or above the selected level: from 4, level 3 is
  // passed over and 6 is named. The button unlocks when that level is the selected one and has
  // been won. Replaying level 3 after claiming it names 6 and stays locked, and past level 9 the
  // text is empty.
  for (const Case& c :
       {Case{4, false, 0, "on Level: 6", false}, Case{1, false, 0, "on Level: 3", false},
        Case{6, true, 0, "on Level: 6", true}, Case{5, true, 0, "on Level: 6", false},
        Case{3, true, 1, "on Level: 6", false}, Case{9, true, 2, "on Level: 9", true},
        Case{10, false, 0, "", false}}) {
    SCOPED_TRACE(c.selected);
    // Unclaimed entries are written as 0 too, otherwise claims from the previous case would remain
    // in the shared store.
    for (int i = 0; i < 3; ++i)
      world.prefs().setInt(PrefKeys::luckyLevelStatus(i), i < c.claimedUpTo ? 1 : 0);
    GameStatePanel& p = make(c.selected, c.levelClear);
    EXPECT_EQ(p.ref_BonusText->text, c.text);
    EXPECT_EQ(p.ref_Bonus_btn->interactable, c.unlocked);
    EXPECT_EQ(p.ref_HandPointing->activeSelf(), c.unlocked);
    EXPECT_EQ(p.ref_Locker->gameObject().activeSelf(), !c.unlocked);
    // Removes this case's panel before the next one is built in the same world. The frame carries
    // out the destruction.
    destroy(&p.gameObject());
    world.frame();
  }
}

TEST_F(LuckyLevels, TheSeededDrawPaysOneOfTheThreePrizesAndMatchesItsMessage) {
  GameStatePanel& p = make(6, true);
  std::set<int> drawn;
  int cash = 0;
  for (int n = 0; n < 60; ++n) {
    p.showRewardPOP();
    drawn.insert(p.luckyNo);
    cash += GameStatePanel::prizeCash(p.luckyNo);
    EXPECT_EQ(p.ref_bonusMsg->text, "You have been awarded with " +
                                        std::to_string(GameStatePanel::prizeCash(p.luckyNo)) +
                                        " Gold");
    // luckyNo counts from 1 and the pictures from 0, so prize 1 shows "prize100".
    EXPECT_EQ(p.ref_inventory->sprite, p.ref_inventorySprites[p.luckyNo - 1]);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Constants::GetTotalCash(), cash) << "each payment before closing pays";

  // The same seed draws the same prizes.
  Random::InitState(99);
  p.showRewardPOP();
  int first = p.luckyNo;
  Random::InitState(99);
  p.showRewardPOP();
  EXPECT_EQ(p.luckyNo, first);

  p.ref_inventorySprites.pop_back();  // three pictures: prizes 1 and 2 only
  drawn.clear();
  for (int n = 0; n < 40; ++n) {
    p.showRewardPOP();
    drawn.insert(p.luckyNo);
  }
  // The range follows the number of pictures at the time of the draw, so shortening the list on a
  // live panel takes prize 3 away.
  EXPECT_EQ(drawn, (std::set<int>{1, 2}));
}

TEST_F(LuckyLevels, ClosingTheCongratulationsClaimsAndMovesOnUpToTheLast) {
  GameStatePanel& p = make(6, true);
  p.bonusClick();
  EXPECT_TRUE(p.ref_congratsPanel->activeSelf());
  p.disableCongratsPanel();
  // Index 1 is the second lucky level, 6, which make() selected.
  EXPECT_EQ(world.prefs().getInt(PrefKeys::luckyLevelStatus(1)), 1);
  // Text written on closing starts with a capital "On", while the first frame writes "on". The
  // comparison is case-sensitive.
  EXPECT_EQ(p.ref_BonusText->text, "On Level: 9");
  EXPECT_FALSE(p.ref_Bonus_btn->interactable);
  EXPECT_FALSE(p.ref_congratsPanel->activeSelf());
  EXPECT_TRUE(p.ref_Locker->gameObject().activeSelf());
  // The first of these two closes claims entry 2, level 9. The second finds no later entry, so
  // index and text stay as they are.
  p.disableCongratsPanel();
  p.disableCongratsPanel();
  EXPECT_EQ(p.luckyIndex, 2) << "stays on the last lucky level";
  EXPECT_EQ(world.prefs().getInt(PrefKeys::luckyLevelStatus(2)), 1);
  EXPECT_EQ(p.ref_BonusText->text, "On Level: 9");
}

}  // namespace
}  // namespace ape::test
