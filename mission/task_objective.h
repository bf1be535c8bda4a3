#pragma once
// TaskObjective: the line that tells the player what to do while its object is active.
// Put it on a task object (or the final destination): when the object is shown, the
// in-level UI's task message shows `text`.

#include <string>

#include "platform/core/behaviour.h"

namespace ape {

class TaskObjective : public Behaviour {
 public:
  std::string text;

  void OnEnable() override;
};

}  // namespace ape
