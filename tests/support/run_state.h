#pragma once
// The run state the gameplay code keeps in statics (selected level, stars, the UI manager's
// flags, the sound controller's once-only guard), put back to a fresh run's values so that
// one test's level cannot leak into the next.

#include "menu/ui_controller.h"
#include "mission/ui_manager.h"
#include "shell/sound_controller.h"

namespace ape::test {

inline void resetRunState() {
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
  UIController::LevelStar = 1;
  UIManager::isInvinsible = false;
  UIManager::isPlayerDieOnce = false;
  UIManager::isStarCollect = false;
  UIManager::RingCrossingCounter = 0;
  SoundController::objCreated = false;
}

}  // namespace ape::test
