#pragma once
// AppOptions: the command line of the apetruck executable.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/render_quality.h"
#include "platform/store/date_time.h"

namespace ape {

// A run of levels in playing order, mode by mode: 1:1 to 3:10 is the whole game.
struct LevelStretch {
  int firstMode = 1, firstLevel = 1;
  int lastMode = 3, lastLevel = 10;
  // The levels in order, as (mode, level).
  std::vector<std::pair<int, int>> levels() const;
};
// "M:L-M:L", the first level not after the last; nothing when it is not that.
std::optional<LevelStretch> parseLevelStretch(const std::string& text);
// --level's "MODE:LEVEL" (1-3, 1-10) and --size's "WxH" (64-16384 each), in plain digits with
// nothing else; nothing when the text is not exactly that.
std::optional<std::pair<int, int>> parseLevelFlag(const std::string& text);
std::optional<std::pair<int, int>> parseSizeFlag(const std::string& text);

struct AppOptions {
  bool headless = false;
  long long frames = 3600;  // one minute of game at 60 frames a second
  std::uint32_t seed = 1;
  bool seedGiven = false;
  std::string scene;    // empty: Sandbox in a window, Fixture headless
  std::string dataDir;  // empty: the default data folder
  int mode = 1;         // --level MODE:LEVEL
  int level = 1;
  std::optional<int> vehicle;
  bool verbose = false;
  bool checkData = false;  // --check-data
  bool framesGiven = false;
  int width = 1280;  // --size WxH
  int height = 720;
  bool fullscreen = false;
  std::string screenshot;       // --screenshot FILE
  std::string script;           // --script FILE
  std::string outDir;           // --out-dir DIR: the script's output files go below it
  std::string dumpState;        // --dump-state FILE, written when the run ends
  bool levelGiven = false;      // --level was given: start in the GamePlay scene
  float screenshotAt = 1.0f;    // --at SECONDS of game time
  bool frameStats = false;      // --frame-stats: print frame times and their split at the end
  std::optional<GraphicsQuality> quality;  // --quality: overrides the saved Graphics choice
  bool autopilot = false;       // --autopilot: the level is driven from the on-screen controls
  bool campaign = false;        // --campaign (with --autopilot): every level, through the menu
  std::string campaignLevels;   // --campaign-levels FIRST-LAST, as given
  LevelStretch stretch;         // the levels the campaign plays
  std::optional<DateTime> now;  // --now "YYYY-MM-DD HH:MM:SS": the game's clock starts there
};

// The frame cap of an --autopilot run when --frames is not given: room for every level it
// plays (its countdown, a continue's extra minute and the screens around it), at 60 frames a
// second.
long long autopilotFrames(const AppOptions& options);

// Parses argv. Returns the exit code to stop with (0 after --help), or nothing to run.
std::optional<int> parseAppOptions(int argc, char** argv, AppOptions& options);

}  // namespace ape
