#pragma once
// FixtureAutopilot: plays the fixture scene without a driver by reporting a finished task
// every few seconds of game time, the way the truck's task triggers would.

#include "platform/core/behaviour.h"

namespace ape {

class FixtureAutopilot : public Behaviour {
 public:
  float taskSeconds = 8.0f;  // game seconds per task

  FixtureAutopilot() { invokable("FinishTask", &FixtureAutopilot::FinishTask); }
  void Start() override { invokeRepeating("FinishTask", taskSeconds, taskSeconds); }
  void FinishTask();
};

}  // namespace ape
