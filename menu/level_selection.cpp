/*
 * Keeps per-mode level progress in the saved store and draws it on the level buttons. The mode and
 * level in UIController's static fields decide which keys are read and written, so they must be
 * set before these methods are called. Start makes sure the mode has an unlock count and then
 * refreshes the buttons; LevelsClick stores the chosen level, which PlayRefused and the progress
 * setters read later.
 */
#include "menu/level_selection.h"

#include <algorithm>
#include <string>

#include "menu/ui_controller.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/pref_keys.h"
#include "shell/saved_progress.h"
#include "shell/sound_controller.h"

namespace ape {

int LevelSelection::GetTotalUnlockLevels() {
  return SavedProgress::unlockedLevels(UIController::SelectedMissionMode);
}

void LevelSelection::SetTotalUnlockLevels() {
  if (UIController::SelectedLevel >= kLevelsPerMode) return;
  int unlocked = GetTotalUnlockLevels();
  // Replaying an older level must not unlock anything: with 4 unlocked, winning 4 stores 5, while
  // winning 2 changes nothing.
  if (UIController::SelectedLevel != unlocked) return;
  Prefs::current().setInt(PrefKeys::missionMode(UIController::SelectedMissionMode), unlocked + 1);
}

int LevelSelection::GetTotalStarsInEachLevel(int levelno) {
  return SavedProgress::stars(UIController::SelectedMissionMode, levelno);
}

void LevelSelection::SetTotalStarsInEachLevel(int newVal) {
  int stored = GetTotalStarsInEachLevel(UIController::SelectedLevel);
  // newVal is added to the stored stars, not put in their place: 1 stored, a LevelStar of 3 and a
  // newVal of 2 give 3. An equal or lower LevelStar leaves the record alone.
  if (UIController::LevelStar <= stored) return;
  // stored is below LevelStar here; the sum is formed in 64 bits so a huge tally cannot wrap.
  long long sum = static_cast<long long>(stored) + newVal;
  int stars = static_cast<int>(std::clamp<long long>(sum, 0, kMaxStars));
  Prefs::current().setInt(
      PrefKeys::missionModeStars(UIController::SelectedMissionMode, UIController::SelectedLevel),
      stars);
}

void LevelSelection::Initialize() {
  std::string key = PrefKeys::missionMode(UIController::SelectedMissionMode);
  if (!Prefs::current().hasKey(key)) Prefs::current().setInt(key, 1);
}

void LevelSelection::OnEnable() {
  if (DiscriptionPanel) DiscriptionPanel->setActive(false);
}

void LevelSelection::Start() {
  Initialize();
  CheckToUpdateLevelsUnlock();
  soundController = findObjectOfType<SoundController>();
}

void LevelSelection::CheckToUpdateLevelsUnlock() {
  // The selected mode may have changed since Start, and a mode without a saved count would show no
  // level as unlocked.
  Initialize();
  if (DiscriptionPanel) DiscriptionPanel->setActive(false);
  int n = GetTotalUnlockLevels();
  LocalCounter = 0;
  // The saved count may exceed the number of buttons, so the smaller of the two bounds the loop.
  // Buttons beyond it keep their present state.
  int count = std::min(n, static_cast<int>(levelList.size()));
  for (int i = 0; i < count; ++i) {
    GameObject* button = levelList[static_cast<std::size_t>(i)].get();
    if (button == nullptr) continue;
    if (auto* image = button->getComponent<Image>();
        image != nullptr && LocalCounter < static_cast<int>(LevelImgList.size())) {
      image->color = LevelImgList[static_cast<std::size_t>(LocalCounter)];
    }
    if (auto* b = button->getComponent<Button>()) b->interactable = true;
    // The position runs 0, 1, 2 and back to 0. An empty button slot is skipped without using up a
    // look.
    LocalCounter = LocalCounter >= 2 ? 0 : LocalCounter + 1;
  }
  showProgress();
}

void LevelSelection::showProgress() {
  int n = GetTotalUnlockLevels();
  for (std::size_t i = 0; i < levelLockList.size(); ++i) {
    // Entry i stands for level i + 1, so with 3 unlocked the first lock shown is entry 3, level 4.
    if (levelLockList[i]) levelLockList[i]->setActive(static_cast<int>(i) >= n);
  }
  for (std::size_t i = 0; i < levelStarsList.size(); ++i) {
    int stars = GetTotalStarsInEachLevel(static_cast<int>(i) + 1);
    for (std::size_t k = 0; k < levelStarsList[i].size(); ++k) {
      if (levelStarsList[i][k])
        levelStarsList[i][k]->color = static_cast<int>(k) < stars ? starColor : starUnearnedColor;
    }
  }
}

void LevelSelection::LevelsClick(int val) {
  if (playBtn) {
    if (auto* b = playBtn->getComponent<Button>())
      b->setInteractable(val <= GetTotalUnlockLevels());
  }
  if (levelNumber) levelNumber->text = "Level : " + std::to_string(val);
  if (lockedReason) lockedReason->gameObject().setActive(false);
  if (DiscriptionPanel) {
    // Switching the panel off first makes an already open panel go through activation again for
    // the new level.
    DiscriptionPanel->setActive(false);
    DiscriptionPanel->setActive(true);
  }
  UIController::SelectedLevel = val;
  if (playBtn) playBtn->setActive(true);
  buttonSound();
}

void LevelSelection::PlayRefused() {
  if (!lockedReason) return;
  int level = UIController::SelectedLevel;
  // For level 5 this reads "Win level 4 to unlock level 5", matching the one-at-a-time unlocking
  // above.
  lockedReason->text =
      "Win level " + std::to_string(level - 1) + " to unlock level " + std::to_string(level);
  lockedReason->gameObject().setActive(true);
}

void LevelSelection::PlayBtnClicked() {
  buttonSound();
}

void LevelSelection::BackBtnClicked() {
  if (DiscriptionPanel) DiscriptionPanel->setActive(false);
  if (LevelUIPanel) {
    // Only the height is kept; the horizontal position returns to a fixed value and the depth to
    // zero.
    Vec3 p = LevelUIPanel->transform().localPosition();
    LevelUIPanel->transform().setLocalPosition({440.0f, p.y, 0.0f});
  }
  if (playBtn) playBtn->setActive(false);
  buttonSound();
}

void LevelSelection::isKidnappingLevel(bool val) {
  // The two descriptions take opposite values, so one replaces the other.
  if (textBundle1) textBundle1->setActive(val);
  if (textBundle2) textBundle2->setActive(!val);
}

void LevelSelection::buttonSound() {
  if (soundController) soundController->ButtonSoundPlay();
}

}  // namespace ape
