/*
 * Shows the remaining time rounded up and not below zero: 4.2 gives "5 s" and -0.1 gives "0 s".
 */
#include "mission/task_timer_label.h"

#include <cmath>

#include "mission/ui_manager.h"

namespace ape {

void TaskTimerLabel::Update() {
  if (!uiManager || !label) return;
  int left = static_cast<int>(std::ceil(std::max(0.0f, uiManager->localtasktimer)));
  label->text = "Hold on: " + std::to_string(left) + " s";
}

}  // namespace ape
