#pragma once
// DesktopControls: turns window events into the game's input. Keys feed the input layer
// (arrows or WASD make the "Vertical" and "Horizontal" axes, Space the "Jump" button);
// the mouse presses on-screen controls like a finger; a game pad's left stick and
// triggers drive, and its stick stands in for the tilt sensor.

#include <set>
#include <string>

#include "platform/render/window.h"

namespace ape {

class DesktopControls {
 public:
  void handle(const WindowEvent& event);
  // Recomputes the axes from what is held; call once per frame before the frame runs.
  void update();

 private:
  std::set<std::string> held_;
  float padX_ = 0, padY_ = 0, padGas_ = 0, padBrake_ = 0;
};

}  // namespace ape
