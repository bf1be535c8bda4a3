#pragma once
// TaskObjective: the line that tells the player what to do while its object is active.
// Put it on a task object (or the final destination): when the object is shown, the
// in-level UI's task message shows `text`. When it is hidden while its line still shows,
// the line of the objective shown before it that is still active takes its place, or
// `betweenTasks` when none is, so the line never tells of a task that is over.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class UIManager;

class TaskObjective : public Behaviour {
 public:
  std::string text;
  // The line while no objective is active (data/guidance.json).
  static inline std::string betweenTasks = "Follow the arrow";

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<UIManager> ui_;  // the UI that showed the line
};

}  // namespace ape
