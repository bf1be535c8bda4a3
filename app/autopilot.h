#pragma once
// Autopilot: plays the chosen level of the GamePlay scene the way a person would, through
// the on-screen controls only. Each frame it looks at what a player can see (the pointer's
// target: the active task's marker, the next direction point or the destination; in a
// kidnapping level the nearest civilian; the truck's pose and speed; the panels shown) and
// presses or lets go of HUD/Accel, HUD/Brake, HUD/Left, HUD/Right, HUD/HandBrake and
// clicks HUD/Reset, the intro's skip, the controls hint's OK and the crash pop-up's
// continue with UiPointer, as fingers would. It never moves the truck or calls gameplay.
//
// It drives straight at a target it can see past the town's blocks, and otherwise along
// the streets by the junctions of data/town.json.
// At the level-complete or game-over panel it prints one line and ends the run:
//   autopilot: level 1:3 won, time 61.2 s of 170 s (64% left), health 4/4, stars 2
// A run that ends first (the frame limit) prints the same line with "unfinished". The time
// is what the clock ran down; the share left is of the level's countdown.

#include <array>
#include <optional>
#include <string>

#include "app/autopilot_driver.h"
#include "app/autopilot_roads.h"
#include "platform/core/behaviour.h"

namespace ape {

class GameObject;

class Autopilot : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  // The result line for the state the level is in now.
  std::string resultLine(const char* outcome) const;

 private:
  enum Control { Accel, Brake, Left, Right, HandBrake, ControlCount };
  struct Held {
    bool down = false;
    Vec2 at{0.0f};
  };

  void hold(Control control, bool down);
  void releaseAll();
  // A press and release at the centre of `button`, as a tap; false when it shows nothing.
  static bool tap(GameObject* button);
  bool handlePanels();
  void finish(const char* outcome);

  AutopilotDriver driver_;
  std::optional<AutopilotRoads> roads_;  // the town's streets, when it has them
  std::array<Held, ControlCount> held_{};
  float countdown_ = 0.0f;   // the level's clock at its start
  float lastClock_ = -1.0f;  // the clock last frame
  float used_ = 0.0f;        // seconds the clock has run down
  int continues_ = 0;
  int completeFrames_ = 0;
  float tapWait_ = 0.0f;  // unscaled seconds before the next tap
  bool reported_ = false;
  bool crashShown_ = false;  // the crash pop-up was up last frame
};

}  // namespace ape
