#pragma once
// EconomyLook: redraws what the menu economy's components keep as state but the renderer
// cannot show by itself (the switch pictures of the options, which day of the calendar is
// due), once a frame. The options and daily-bonus builders add their refreshers to it.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"

namespace ape {

class EconomyLook : public Behaviour {
 public:
  std::vector<std::function<void()>> refreshers;
  void Update() override {
    for (auto& refresh : refreshers)
      refresh();
  }
};

}  // namespace ape
