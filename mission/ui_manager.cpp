#include "mission/ui_manager.h"

#include "mission/level.h"
#include "mission/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/prefs.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {

UIManager::UIManager() {
  invokable("WatchVideoPopUpShow", &UIManager::WatchVideoPopUpShow);
  invokable("LevelComplete", &UIManager::LevelComplete);
  invokable("GameOver", &UIManager::GameOver);
  // Lines of the task-description panel; \n breaks a line, apostrophes are U+2019.
  kidnappingTaskLines = {
      "Hey,\n ain\u2019t it a good morning\u2019 for our business?\n Oh yea I\u2019m damn ready to "
      "capture those filthy humans!",
      "Hey,\n start up the damn truck,\n we\u2019ve got new orders for capturing humans before "
      "dusk ",
  };
  taskLines = {
      "Oi,\n I had a great last night\u2019s sleep and i feel refreshed now....all set for work",
      "It is done Captain \n Oh yea,\n all the humans have been loaded in the damn truck,\n ready "
      "for transportation",
      "Hey,\n start up the damn truck, we\u2019ve got new orders for trafficing humans before dusk",
      "Oi Ape,\n Trafficking humans is more profitable than I first thought !",
  };
}

void UIManager::Awake() {
  isInvinsible = false;
  levelManager = findObjectOfType<LevelManager>();
}

void UIManager::Start() {
  bool kidnapping = Level::instance && Level::instance->kidnappingLevel;
  if (CivilianCountPanel) CivilianCountPanel->setActive(kidnapping);
  TaskDescriptionList_new = kidnapping ? kidnappingTaskLines : taskLines;
  Time::setTimeScale(1.0f);
  UIGameTotalTask();
  soundController = findObjectOfType<SoundController>();
  if (soundController) soundController->IngameMusicPlay();
  if (Prefs::current().getInt(PrefKeys::isPlayerDieOnce, 0) == 0) isPlayerDieOnce = false;
  isStarCollect = false;
  RingCrossingCounter = 0;
  ControlsSettingsPopUp();
}

void UIManager::UIGameTotalTask() {
  counterOfTaskDone += 1;
  LevelManager* manager = levelManager.get();
  if (manager == nullptr) manager = findObjectOfType<LevelManager>();
  Level* level = manager != nullptr ? manager->currlevel.get() : nullptr;
  if (level == nullptr) return;
  if (counterOfTaskDone != level->TotalNoTask) {
    level->AssignNextTask();
  } else {
    level->DisableAllTask();
  }
}

void UIManager::VideoPopUpDelay() {
  invoke("WatchVideoPopUpShow", 4.0f);
}

void UIManager::WatchVideoPopUpShow() {
  if (crashPopUp) crashPopUp->setActive(true);
  if (vehiclesBtn) vehiclesBtn->setActive(false);
}

void UIManager::DelayPopUpShow(std::string_view val, float timeVal) {
  invoke(val, timeVal);
}

void UIManager::GameOver() {
  if (isGameOver) return;
  isGameOver = true;
  Time::setTimeScale(0.0f);
  if (gameOver) gameOver->setActive(true);
  if (soundController) soundController->GameOverSound();
  Prefs::current().setInt(PrefKeys::isPlayerDieOnce, 0);
  isPlayerDieOnce = true;
}

void UIManager::LevelComplete() {
  Time::setTimeScale(0.0f);
  if (levelComplete) levelComplete->setActive(true);
  if (soundController) soundController->LevelCompleteSound();
}

void UIManager::MainCamStatus(bool val) {
  if (mainCam) mainCam->setActive(val);
}

void UIManager::ControlsSettingsPopUp() {
  if (Prefs::current().getInt(PrefKeys::controlsPopUpOnceShow, 0) != 0) return;
  if (controlSettings) instantiate(*controlSettings, &gameObject());
  Prefs::current().setInt(PrefKeys::controlsPopUpOnceShow, 1);
}

void UIManager::CurrentTaskMsg(std::string_view val) {
  if (!gameTotalTask_txt) return;
  gameTotalTask_txt->text = std::string(val);
  gameTotalTask_txt->color = Color::white();
}

void UIManager::InstantiatePopUp(GameObject* obj) {
  if (obj != nullptr) instantiate(*obj, &gameObject());
}

}  // namespace ape
