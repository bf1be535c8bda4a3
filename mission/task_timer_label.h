#pragma once
// TaskTimerLabel: the seconds left on the in-level UI manager's task timer, shown on the
// timer's panel ("Hold on: 6 s") so the player knows how long the truck stays held.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class UIManager;

class TaskTimerLabel : public Behaviour {
 public:
  Ref<UIManager> uiManager;
  Ref<Text> label;

  void Update() override;
};

}  // namespace ape
