#pragma once
// AutopilotCampaign: plays a stretch of levels in order the way a player goes through the
// game, from the splash through the menu to each level and back. It lives across scene
// loads and only taps what the screens show: the splash, the adverts' close buttons, the
// daily-bonus calendar's and the rate prompt's dismissals, the mission mode, the level,
// play, the garage's continue and the level-complete panel's next. The Autopilot of each
// GamePlay scene drives the level.
//
// After every won level it checks the saved store against the screens: at the
// level-complete panel the saved score grew by the total the panel shows, the cash by the
// level's award (50 x its running number), the mode's unlock count reached the next level
// and the level's stars are its tally (at most 3); back in the menu the cash and score
// shown are the saved ones, and the level grid shows the saved stars and the next level
// unlocked. Then it prints one line:
//   campaign: level 1:3 won, time 61.2 s of 170 s (64% left), health 4/4, stars 2,
//     cash 300, score 430, saved values agree
// (on one line). A lost level, one won with less than a fifth of its countdown left or a
// saved value that disagrees counts as a fault (Autopilot::faults); a lost or unfinished
// level ends the campaign, since the levels after it stay locked.
//
// A stretch that starts past level 1 of its mode begins from a saved state with that level
// unlocked, as the levels before it would have left it.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_options.h"
#include "app/autopilot.h"
#include "platform/core/behaviour.h"

namespace ape {

class AutopilotCampaign : public Behaviour {
 public:
  LevelStretch stretch;
  // A campaign reached its end in this process (its summary line is printed): a run that
  // stops before that, whatever the reason, fails.
  static inline bool ended = false;

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  // What the campaign knows of the level it played last, until the menu has been checked.
  struct Played {
    AutopilotResult result;
    int cashBefore = 0;
    int scoreBefore = 0;
    int cash = 0;   // saved at the level-complete panel
    int score = 0;  // saved at the level-complete panel
    int stars = 0;  // saved at the level-complete panel
    bool menuChecked = false;
    std::vector<std::string> disagreements;
  };

  // A tap on the element at `path` if it shows and the last tap has had time to act.
  bool press(const std::string& path);
  bool dismissOverlays();
  void splashFrame();
  void menuFrame();
  void levelFrame();
  void checkPanel(Played& p);
  void checkMenu(Played& p);
  void checkGrid(Played& p);
  void report(Played& p);
  void finish();
  void stop(const std::string& why);
  void disagree(Played& p, const std::string& what, long long saved, long long shown);

  std::vector<std::pair<int, int>> levels_;
  std::size_t next_ = 0;  // the level to play next
  std::optional<Played> played_;
  int gridMode_ = 0;      // the mode whose level grid was opened last
  int chosen_ = 0;        // the level button pressed last in that grid
  int cash_ = 0;          // shown by the menu before the level
  int score_ = 0;
  float tapWait_ = 0;  // unscaled seconds before the next tap
  float stalled_ = 0;  // unscaled seconds without a tap or a level in play
  std::string lastScene_;
  std::string covered_;  // a button that shows but cannot be reached
  int won_ = 0;
  bool done_ = false;
};

// The campaign's fresh data folder: --data-dir when it holds no saved store yet, else a new
// temporary folder, removed once a campaign without faults is over (kept to look into
// after one with faults).
class CampaignFolder {
 public:
  // Sets options.dataDir; false (after a message) when --data-dir already holds a store.
  bool prepare(AppOptions& options);
  void done(bool clean);

 private:
  std::filesystem::path scratch_;
};

}  // namespace ape
