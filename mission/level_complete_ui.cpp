/*
 * Books the result of a finished level and plays the star animation on its panel. Start runs
 * commit, which updates stars, cash, unlocks and score and sets how many stars were earned; Update
 * then fills that many images one by one. The figures come from static state of UIController and
 * UIManager and from the live LevelManager and Level.
 */
#include "mission/level_complete_ui.h"

#include <algorithm>
#include <string>

#include "ads/integration_manager.h"
#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "mission/level.h"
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

// The panel stops game time, so the stars fill on real time.
void LevelCompleteUI::Update() {
  shownFor_ += Time::unscaledDeltaTime();
  // The division truncates: at 0.8 s, 0.8 / 0.35 gives 2 stars, capped by the number earned.
  int due = std::min(starsEarned_, static_cast<int>(shownFor_ / kSecondsPerStar));
  while (starsShown_ < due) {
    if (static_cast<std::size_t>(starsShown_) < starImages.size()) {
      if (Image* star = starImages[static_cast<std::size_t>(starsShown_)].get()) {
        star->color = starOn;
      }
    }
    // Counts even when the image is missing; otherwise the loop would never end.
    ++starsShown_;
  }
}

std::string LevelCompleteUI::clockText(float seconds) {
  long long whole = static_cast<long long>(std::max(0.0f, seconds));
  std::string ss = std::to_string(whole % 60);
  return std::to_string(whole / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

void LevelCompleteUI::commit() {
  // Must come before the comparison and the clamp below, which both read LevelStar.
  if (!UIManager::isPlayerDieOnce) UIController::LevelStar += 1;
  if (LevelManager::instance) {
    long long award = static_cast<long long>(LevelManager::instance->thisLevel) * kCashPerLevel;
    Constants::SetTotalCash(static_cast<int>(award));
    if (cashEarned_lbl) cashEarned_lbl->text = "+" + std::to_string(award);
  } else {
    Log::warn("LevelCompleteUI: no LevelManager, so no cash award");
  }
  LevelSelection::SetTotalUnlockLevels();
  // The stored count is replaced only by a higher one, so a poorer replay keeps the best.
  if (LevelSelection::GetTotalStarsInEachLevel(UIController::SelectedLevel) <
      UIController::LevelStar) {
    LevelSelection::SetTotalStarsInEachLevel(UIController::LevelStar);
  }
  starsEarned_ = std::clamp(UIController::LevelStar, 0, static_cast<int>(starImages.size()));
  starsShown_ = 0;
  shownFor_ = 0;
  for (const Ref<Image>& star : starImages) {
    if (star) star->color = starOff;
  }
  if (timeTaken_lbl && Level::instance) timeTaken_lbl->text = clockText(Level::instance->timeTaken);
  UpdateUI();
}

// Not a plain redraw: each call passes the total to SetTotalScore again. With the star collected
// and 3 rings crossed the total is 100 + 50 + 15 = 165.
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

// Displays nothing itself; it reports an event, or does nothing without an IntegrationManager.
void LevelCompleteUI::show_ads() {
  if (IntegrationManager::Instance)
    IntegrationManager::Instance->GameEvent(EventName::OnExitScreen, 0);
}

}  // namespace ape
