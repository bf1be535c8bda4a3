/*
 * Keeps the shown objectives in a list and picks the UI's task line from it: enabling one writes
 * its text, disabling it falls back to the latest one still active, or to `betweenTasks`.
 */
#include "mission/task_objective.h"

#include <algorithm>
#include <vector>

#include "mission/ui_manager.h"
#include "platform/core/runtime.h"
#include "platform/ui/text.h"

namespace ape {
namespace {

// The objectives of the running game in the order they were shown, the latest last.
struct ShownObjectives {
  std::vector<Ref<TaskObjective>> list;
};

std::vector<Ref<TaskObjective>>& shown() {
  auto& list = Runtime::current().state<ShownObjectives>().list;
  std::erase_if(list, [](const Ref<TaskObjective>& o) { return !o; });
  return list;
}

}  // namespace

void TaskObjective::OnEnable() {
  auto& list = shown();
  // Removed before being added, so an objective shown again moves to the end and is listed once.
  std::erase_if(list, [this](const Ref<TaskObjective>& o) { return o.get() == this; });
  list.emplace_back(this);
  ui_ = findObjectOfType<UIManager>();
  if (ui_) ui_->CurrentTaskMsg(text);
}

void TaskObjective::OnDisable() {
  auto& list = shown();
  std::erase_if(list, [this](const Ref<TaskObjective>& o) { return o.get() == this; });
  UIManager* ui = ui_.get();
  // A different text on the UI means another line has taken over, and that one must stay.
  if (ui == nullptr || !ui->gameTotalTask_txt || ui->gameTotalTask_txt->text != text) return;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->isActiveAndEnabled()) {
      ui->CurrentTaskMsg((*it)->text);
      return;
    }
  }
  ui->CurrentTaskMsg(betweenTasks);
}

}  // namespace ape
