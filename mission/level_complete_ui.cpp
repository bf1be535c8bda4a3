/*
 * Settles a won level once, from Start, and then shows the bonus breakdown. The star count is
 * raised first because the comparison with the level's stored best reads it. The next button
 * restores time, goes home and then reports the exit event.
 */
#include "mission/level_complete_ui.h"

#include <string>

#include "ads/integration_manager.h"
#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "shell/constants.h"

namespace ape {

void LevelCompleteUI::Start() {
  BaseUI::Start();
  commit();
}

void LevelCompleteUI::commit() {
  if (!UIManager::isPlayerDieOnce) UIController::LevelStar += 1;
  if (LevelManager::instance) {
    // The running number counts over all modes, so level 3 of mode 2 is 13 and gives 13 * 50 =
    // 650.
    long long award = static_cast<long long>(LevelManager::instance->thisLevel) * kCashPerLevel;
    Constants::SetTotalCash(static_cast<int>(award));
  } else {
    Log::warn("LevelCompleteUI: no LevelManager, so no cash award");
  }
  LevelSelection::SetTotalUnlockLevels();
  // The stored stars are replaced only by a higher count, so replaying a level with a worse result
  // keeps the best.
  if (LevelSelection::GetTotalStarsInEachLevel(UIController::SelectedLevel) <
      UIController::LevelStar) {
    LevelSelection::SetTotalStarsInEachLevel(UIController::LevelStar);
  }
  UpdateUI();
}

// A collected star and 4 rings give 100 + 50 + 20 = 170. Each call adds its total to the saved
// score, so call it once per finished level.
void LevelCompleteUI::UpdateUI() {
  levelBonus = kLevelBonus;
  starBonus = UIManager::isStarCollect ? kStarBonus : 0;
  ringBonus = UIManager::RingCrossingCounter * kRingBonus;
  totalBonus = levelBonus + starBonus + ringBonus;
  if (levelBonus_lbl) levelBonus_lbl->text = std::to_string(levelBonus);
  if (starCollectBonus_lbl) starCollectBonus_lbl->text = std::to_string(starBonus);
  if (ringBonus_lbl) ringBonus_lbl->text = std::to_string(ringBonus);
  if (totalBonus_lbl) totalBonus_lbl->text = std::to_string(totalBonus);
  Constants::SetTotalScore(totalBonus);
}

void LevelCompleteUI::NextPressed() {
  Time::setTimeScale(1.0f);
  Home();
  show_ads();
}

void LevelCompleteUI::show_ads() {
  if (IntegrationManager::Instance)
    IntegrationManager::Instance->GameEvent(EventName::OnExitScreen, 0);
}

}  // namespace ape
