#pragma once
// DesktopControls: turns window events into the game's input. Keys feed the input layer
// (arrows or WASD make the "Vertical" and "Horizontal" axes, Space the "Jump" button);
// the mouse presses on-screen controls like a finger; a game pad's left stick and
// triggers drive the player's truck through the same handlers as the pedals, and its stick
// (and, under tilt steering, the arrow keys) stands in for the tilt sensor. Only changes
// are fed, so what a script sets stays until the player touches that control.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/device/data_file_error.h"
#include "platform/render/window.h"

namespace ape {

class DataRule;

class DesktopControls {
 public:
  // Reads the key-to-control table ("keys" of data/controls.json). On a fault the error names
  // the file and the JSON path, and no key is bound (keys then feed only the input axes).
  std::optional<DataFileError> loadBindings(const std::filesystem::path& file);
  // The rules data/controls.json must pass, shared with --check-data.
  static const DataRule& bindingRules();
  void handle(const WindowEvent& event);
  // Recomputes the axes from what is held; call once per frame before the frame runs.
  void update();

 private:
  std::set<std::string> held_;
  std::map<std::string, std::string> bindings_;  // key name -> control path
  float padX_ = 0, padY_ = 0, padGas_ = 0, padBrake_ = 0;
  float sentGas_ = 0, sentBrake_ = 0, sentSteer_ = 0;           // what the pad last gave the truck
  float sentVertical_ = 0, sentHorizontal_ = 0, sentTilt_ = 0;  // what was last fed to input
  bool sentJump_ = false;
  bool haveSensor_ = false;  // a real tilt sensor reported; the pad no longer stands in
};

}  // namespace ape
