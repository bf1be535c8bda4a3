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
// is what the clock ran down (a continue after a time-out adds the clock it winds back up),
// the share left is the countdown less that time. In a campaign (`endsRun` false) it keeps
// the result for the campaign, which answers the end panel, in place of ending the run.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot_driver.h"
#include "app/autopilot_roads.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class GameObject;

// How a level went, as the autopilot saw it.
struct AutopilotResult {
  std::string outcome;  // "won", "lost" or "unfinished"
  int mode = 1;
  int level = 1;
  float used = 0;       // seconds the clock ran down
  float countdown = 0;  // the level's clock at its start
  float health = 0;
  float fullHealth = 0;
  int stars = 0;  // the level's star tally (LevelStar)
  int continues = 0;
  int resets = 0;

  // Whole per cent of the countdown left, never below 0.
  int leftPercent() const;
  // Won with at least a fifth of the countdown left.
  bool passed() const { return outcome == "won" && leftPercent() >= 20; }
  // "level 1:3 won, time 61.2 s of 170 s (64% left), health 4/4"
  std::string summary() const;
};

class Autopilot : public Behaviour {
 public:
  bool endsRun = true;  // false in a campaign: finishing keeps the result and plays on

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  // How the level stands now.
  AutopilotResult current(const char* outcome) const;
  std::string resultLine(const char* outcome) const;
  // The result once the level has ended, or nothing while it runs.
  const std::optional<AutopilotResult>& result() const { return result_; }
  // A press and release on `button` where it shows (its centre unless something covers
  // that), as a tap; false when no part of it can be reached.
  static bool tap(GameObject* button);
  static std::optional<Vec2> reachablePoint(GameObject* button);

  // Levels lost, unfinished or won with less than a fifth of the countdown left, and (in a
  // campaign) saved values that disagreed with the screens, in this process: the run's
  // exit code is non-zero when there are any.
  static inline int faults = 0;

 private:
  enum Control { Accel, Brake, Left, Right, HandBrake, ControlCount };
  struct Held {
    bool down = false;
    Vec2 at{0.0f};
  };

  void hold(Control control, bool down);
  void releaseAll();
  void lookAround();
  bool handlePanels();
  void finish(const char* outcome);

  static constexpr int kLookFrames = 15;  // a quarter of a second at 60 frames a second
  struct Look {
    int framesLeft = 0;
    bool fresh = false;  // looked up this frame
    Ref<PlayerController> player;
    Ref<UIManager> ui;
    Ref<GameObject> skip;                  // the intro's skip button
    Ref<GameObject> hint;                  // the controls hint pop-up
    std::vector<Vec3> obstacles;           // where they stood
    std::vector<Ref<GameObject>> traffic;  // the town\'s moving cars
    Ref<GameObject> human;                 // kidnapping levels: the nearest to catch
    Ref<GameObject> kindOf;                // the target whose kind is known
    bool park = false;                     // it is a paint ring's marker
    bool slowIn = false;                   // a lifter or oil ring's, or the destination
  };

  AutopilotDriver driver_;
  Look look_;
  std::optional<AutopilotRoads> roads_;  // the town's streets, when it has them
  std::array<Held, ControlCount> held_{};
  float countdown_ = 0.0f;   // the level's clock at its start
  float lastClock_ = -1.0f;  // the clock last frame
  float used_ = 0.0f;        // seconds the clock has run down
  int continues_ = 0;
  int completeFrames_ = 0;
  float tapWait_ = 0.0f;  // unscaled seconds before the next tap
  bool reported_ = false;
  std::optional<AutopilotResult> result_;
  bool crashShown_ = false;  // the crash pop-up was up last frame
};

}  // namespace ape
