#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "scenes/content.h"
#include "scenes/vehicle_data.h"

namespace ape {

std::optional<int> parseAppOptions(int argc, char** argv, AppOptions& options) {
  CLI::App app{"apetruck: a driving-mission game. An ape crew's truck works through timed levels."};
  app.add_flag("--headless", options.headless, "run without a window, with a fixed frame time");
  app.add_option("--frames", options.frames, "stop after this many frames")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--seed", options.seed, "seed of the random generator");
  app.add_option("--scene", options.scene,
                 "scene to start in: Splash (the default in a window), MainMenu, Sandbox or "
                 "Fixture (headless)");
  app.add_option("--data-dir", options.dataDir,
                 "folder of the saved store (default: $XDG_DATA_HOME/apetruck)");
  std::string level;
  app.add_option("--level", level, "mission mode and level to play, as MODE:LEVEL (e.g. 2:3)")
      ->check([](const std::string& v) -> std::string {
        int m = 0, l = 0;
        char colon = 0;
        if (std::sscanf(v.c_str(), "%d%c%d", &m, &colon, &l) != 3 || colon != ':' || m < 1 ||
            m > 3 || l < 1 || l > 10) {
          return "expected MODE:LEVEL with MODE 1-3 and LEVEL 1-10";
        }
        return {};
      });
  int vehicle = -1;
  app.add_option("--vehicle", vehicle, "index of the vehicle to drive (data/vehicles.json)")
      ->check(CLI::NonNegativeNumber)
      ->check([](const std::string& v) -> std::string {
        // The index is saved as the selected vehicle, so one that is not in the list is
        // refused here rather than kept and warned about on every later run.
        std::vector<VehicleData> vehicles;
        if (loadVehicles(Content::file("vehicles.json"), vehicles)) return {};  // data check
        long long index = std::atoll(v.c_str());
        if (index >= static_cast<long long>(vehicles.size())) {
          return "there are " + std::to_string(vehicles.size()) + " vehicles, 0 to " +
                 std::to_string(vehicles.size() - 1);
        }
        return {};
      });
  app.add_flag("--verbose", options.verbose, "show debug lines in the log");
  app.add_flag("--check-data", options.checkData,
               "validate every data file, print what is wrong and exit (non-zero on a fault)");
  std::string size;
  app.add_option("--size", size, "window size as WxH (default 1280x720)")
      ->check([](const std::string& v) -> std::string {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 ||
            w > 16384 || h > 16384) {
          return "expected WxH, for example 1280x720";
        }
        return {};
      });
  app.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
  app.add_flag("--autopilot", options.autopilot,
               "drive the --level from the on-screen controls and print how it went")
      ->needs("--level");
  app.add_flag("--frame-stats", options.frameStats,
               "print frame times (min, median, p99) and the split between game, physics, audio "
               "and render at the end");
  app.add_option("--screenshot", options.screenshot, "render one frame to this PNG file and exit");
  app.add_option("--dump-state", options.dumpState,
                 "write the state of the run as JSON to this file when the run ends");
  app.add_option("--script", options.script,
                 "play a file of timed input lines (the README describes the format)");
  app.add_option("--at", options.screenshotAt, "game seconds before the screenshot (default 1)")
      ->check(CLI::Range(0.0f, 3600.0f));
  std::string now;
  app.add_option("--now", now,
                 "start the game's clock at this local time, as \"YYYY-MM-DD HH:MM:SS\" "
                 "(default: the machine's clock)")
      ->check([](const std::string& v) -> std::string {
        if (DateTime::parse(v) && v.size() == 19) return {};
        return "expected a local time as \"YYYY-MM-DD HH:MM:SS\"";
      });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Errors quote the command line, so they reach the terminal escaped.
    std::ostringstream err;
    int code = app.exit(e, std::cout, err);
    std::cerr << Log::escaped(err.str(), true);
    return code;
  }
  options.seedGiven = app.count("--seed") > 0;
  options.framesGiven = app.count("--frames") > 0;
  if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height);
  if (!level.empty()) std::sscanf(level.c_str(), "%d:%d", &options.mode, &options.level);
  options.levelGiven = !level.empty();
  if (vehicle >= 0) options.vehicle = vehicle;
  if (!now.empty()) options.now = DateTime::parse(now);
  return std::nullopt;
}

}  // namespace ape
