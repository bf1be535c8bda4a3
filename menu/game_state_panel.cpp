/*
 * Offers a bonus tied to certain levels and keeps track of which ones are claimed. Start picks the
 * entry to offer, and updateBonusStatus opens the button if that level was just won. showRewardPOP
 * draws and pays, then disableCongratsPanel records the claim and locks the button again.
 * luckyIndex links these steps: it selects both the level number and the saved claim flag.
 */
#include "menu/game_state_panel.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/store/prefs.h"
#include "platform/store/random.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/run_state.h"
#include "shell/sound_controller.h"

namespace ape {

int GameStatePanel::prizeCash(int luckyNo) {
  switch (luckyNo) {
    case 1:
      return 100;
    case 2:
      return 150;
    case 3:
      return 200;
    default:
      return 0;
  }
}

void GameStatePanel::Start() {
  setLuckyLevelStatus();
  soundController = findObjectOfType<SoundController>();
}

void GameStatePanel::setLuckyLevelStatus() {
  selectedLevel = RunState::SelectedLevel;
  Prefs& prefs = Prefs::current();
  for (int i = 0; i < static_cast<int>(luckyLevels.size()); ++i) {
    levelStatus = prefs.getInt(PrefKeys::luckyLevelStatus(i), 0);
    // With levels 3, 6 and 9 and level 4 selected, 3 is passed over even if unclaimed and 6 is
    // offered. When no entry qualifies, the label and button are left untouched.
    if (selectedLevel <= luckyLevels[i] && levelStatus == 0) {
      luckyIndex = i;
      currentLuckyLevel = luckyLevels[i];
      if (ref_BonusText) ref_BonusText->text = "on Level: " + std::to_string(currentLuckyLevel);
      updateBonusStatus();
      return;
    }
  }
}

void GameStatePanel::updateBonusStatus() {
  if (!isLevelClearState || luckyIndex >= static_cast<int>(luckyLevels.size())) return;
  // Only an exact match unlocks the button; an upcoming lucky level is merely named in the label.
  if (selectedLevel != luckyLevels[luckyIndex]) return;
  if (ref_Bonus_btn) ref_Bonus_btn->setInteractable(true);
  if (ref_HandPointing) ref_HandPointing->setActive(true);
  if (ref_Locker) ref_Locker->gameObject().setActive(false);
}

void GameStatePanel::bonusClick() {
  if (soundController) soundController->ButtonSoundPlay();
  if (ref_congratsPanel) ref_congratsPanel->setActive(true);
}

void GameStatePanel::showRewardPOP() {
  luckyNo = Random::Range(1, static_cast<int>(ref_inventorySprites.size()));
  // Prizes count from 1 and the pictures from 0, so prize 2 shows entry 1. The range test keeps
  // the index inside the list.
  if (ref_inventory && luckyNo >= 1 && luckyNo <= static_cast<int>(ref_inventorySprites.size())) {
    ref_inventory->sprite = ref_inventorySprites[luckyNo - 1];
  }
  if (int cash = prizeCash(luckyNo); cash > 0) {
    if (ref_bonusMsg) {
      ref_bonusMsg->text = "You have been awarded with " + std::to_string(cash) + " Gold";
    }
    Constants::SetTotalCash(cash);
  }
  if (ref_congratsPanel) ref_congratsPanel->setActive(true);
}

void GameStatePanel::bonusRefused() {
  if (ref_BonusText)
    ref_BonusText->text = "Win level " + std::to_string(currentLuckyLevel) + " first";
}

void GameStatePanel::disableCongratsPanel() {
  // The claim must be saved before luckyIndex moves, or the flag would land on the following
  // level.
  Prefs::current().setInt(PrefKeys::luckyLevelStatus(luckyIndex), 1);
  int count = static_cast<int>(luckyLevels.size());
  // The index stops at the last entry: with three levels, 2 stays 2.
  luckyIndex = count == 0 ? 0 : std::min(luckyIndex + 1, count - 1);
  if (count > 0) {
    currentLuckyLevel = luckyLevels[luckyIndex];
    if (ref_BonusText) ref_BonusText->text = "On Level: " + std::to_string(currentLuckyLevel);
  }
  if (ref_Bonus_btn) ref_Bonus_btn->setInteractable(false);
  if (ref_congratsPanel) ref_congratsPanel->setActive(false);
  if (ref_HandPointing) ref_HandPointing->setActive(false);
  if (ref_Locker) ref_Locker->gameObject().setActive(true);
}

}  // namespace ape
