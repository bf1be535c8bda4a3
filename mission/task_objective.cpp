/*
 * Posts its text to the UIManager found on enabling, if any.
 */
#include "mission/task_objective.h"

#include "mission/ui_manager.h"

namespace ape {

void TaskObjective::OnEnable() {
  if (auto* ui = findObjectOfType<UIManager>()) ui->CurrentTaskMsg(text);
}

}  // namespace ape
