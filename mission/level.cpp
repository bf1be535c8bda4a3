#include "mission/level.h"

#include <cmath>

#include "mission/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace ape {

void Level::Awake() {
  if (!instance) instance = this;
}

void Level::Start() {
  ui_manager = findObjectOfType<UIManager>();
  if (kidnappingLevel && requiredCivilians) {
    requiredCivilians->text = std::to_string(civiliansForEachLevel);
  }
}

std::string Level::countdownText(float secondsLeft) {
  // nearbyint rounds in the current mode, which is to-nearest-even by default.
  double rounded = std::nearbyint(static_cast<double>(secondsLeft));
  return "Time Left:" + std::to_string(static_cast<long long>(rounded));
}

void Level::Update() {
  // The civilian quota shows the level's own completion panel: that is a win too.
  if (!levelWon && levelCompletePanel && levelCompletePanel->activeInHierarchy()) LevelWon();
  if (levelWon) return;
  if (time > 0) {
    // The label shows the value before this frame's decrement, so the last number is 0.
    if (TimeText) TimeText->text = countdownText(time);
    time -= Time::deltaTime();
    timeTaken += Time::deltaTime();
    return;
  }
  if (UIManager::isInvinsible) return;
  UIManager* ui = findObjectOfType<UIManager>();
  if (ui == nullptr) return;
  // The time-out counts as showing only when its image is visible in the hierarchy; if it
  // sits under a hidden parent, this repeats every frame until it shows.
  if (ui->TimeOutImg && ui->TimeOutImg->activeInHierarchy()) return;
  ui_manager = ui;
  ui->VideoPopUpDelay();
  if (ui->TimeOutImg) ui->TimeOutImg->setActive(true);
  if (ui->vehiclesBtn) ui->vehiclesBtn->setActive(false);
}

void Level::LevelWon() {
  levelWon = true;
  UIManager* ui = ui_manager ? ui_manager.get() : findObjectOfType<UIManager>();
  if (ui == nullptr) return;
  ui->cancelInvoke("WatchVideoPopUpShow");
  if (ui->TimeOutImg) ui->TimeOutImg->setActive(false);
}

void Level::AssignNextTask() {
  localActiveTaskNo += 1;
  if (localActiveTaskNo >= TotalNoTask) return;
  if (localActiveTaskNo >= static_cast<int>(TaskList.size())) {
    // The level data promises more tasks than it lists; stop rather than index past the end.
    if (!warnedTaskList_) {
      Log::warn("level ", gameObject().name(), ": TotalNoTask is ", TotalNoTask,
                " but TaskList has ", TaskList.size(), " entries; task ", localActiveTaskNo,
                " does not exist");
      warnedTaskList_ = true;
    }
    return;
  }
  DisableAllTask();
  if (GameObject* task = TaskList[static_cast<std::size_t>(localActiveTaskNo)].get()) {
    task->setActive(true);
  }
}

void Level::DisableAllTask() {
  for (const Ref<GameObject>& task : TaskList) {
    if (task) task->setActive(false);
  }
}

}  // namespace ape
