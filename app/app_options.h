#pragma once
// AppOptions: the command line of the apetruck executable.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/store/date_time.h"

namespace ape {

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
  std::string screenshot;     // --screenshot FILE
  std::string script;         // --script FILE
  std::string dumpState;      // --dump-state FILE, written when the run ends
  bool levelGiven = false;    // --level was given: start in the GamePlay scene
  float screenshotAt = 1.0f;  // --at SECONDS of game time
  bool frameStats = false;    // --frame-stats: print frame times and their split at the end
  bool autopilot = false;     // --autopilot: the level is driven from the on-screen controls
  std::optional<DateTime> now;  // --now "YYYY-MM-DD HH:MM:SS": the game's clock starts there
};

// Parses argv. Returns the exit code to stop with (0 after --help), or nothing to run.
std::optional<int> parseAppOptions(int argc, char** argv, AppOptions& options);

}  // namespace ape
