/*
 * Turns the command line into AppOptions and decides whether the game runs at all. Small strict
 * parsers, which return nothing on text they don't fully accept, serve twice: as CLI11 checks
 * while the arguments are parsed, and afterwards to convert the accepted text into numbers. The
 * rules that span several options are tested once parsing is over, and the frame cap of an
 * autopilot run is worked out last, because it depends on the levels chosen and on their data
 * files. Content lookups go through the folder that --content-dir may set.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"
#include "scenes/content.h"
#include "scenes/level_data.h"
#include "scenes/vehicle_data.h"

namespace ape {
namespace {

// A whole number written in plain digits (no sign, space or anything after it) within
// [low, high], so "1:1x", " 1", "+1" and 4294967297 are refused rather than read as 1.
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
  // std::from_chars reads a leading minus for a signed type, so without this test "-0" would parse
  // as 0 and pass a range starting at 0.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too big for long long sets ec, and leftover text such as the "x" of "1x" leaves end
  // short of the end of the text; both are refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Two whole numbers with `separator` between them, each within its range.
std::optional<std::pair<int, int>> wholePair(std::string_view text, char separator, int low1,
                                             int high1, int low2, int high2) {
  // Only the first separator splits the text. A second one stays in the right half, so "1:2:3"
  // fails when "2:3" is read as a whole number.
  std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  auto a = wholeNumber(text.substr(0, at), low1, high1);
  auto b = wholeNumber(text.substr(at + 1), low2, high2);
  if (!a || !b) return std::nullopt;
  // Both values lie within int bounds by now, so the casts lose nothing.
  return std::pair<int, int>(static_cast<int>(*a), static_cast<int>(*b));
}

// A plain decimal ("2", "2.5"; no sign, exponent, nan or inf) within [low, high].
std::optional<float> plainSeconds(std::string_view text, double low, double high) {
  // The characters are screened first because std::from_chars on a double also takes a minus sign,
  // exponents, "inf" and "nan". A second point falls to the last branch, so "1.2.3" is refused.
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // The loop lets an empty text and a lone "." through; neither has a digit to read.
  if (!digit) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

// Used both by the check of --at and by the conversion after parsing, so the two agree. The
// check's error message spells the number out and has to change with it.
constexpr double kMaxScreenshotSeconds = 3600;

}  // namespace

// "2:3" gives (2, 3). Both ends of a --campaign-levels stretch are read by this function too, so a
// change of the ranges here reaches that option as well.
std::optional<std::pair<int, int>> parseLevelFlag(const std::string& text) {
  return wholePair(text, ':', 1, 3, 1, 10);
}

// The separator is a lower-case x: "1280x720" gives (1280, 720), while "1280X720" gives nothing.
std::optional<std::pair<int, int>> parseSizeFlag(const std::string& text) {
  return wholePair(text, 'x', 64, 16384, 64, 16384);
}

// Only the first mode starts at firstLevel and only the last one stops at lastLevel; modes between
// run from 1 to 10. For 2:9-3:2 the result is 2:9, 2:10, 3:1, 3:2. When both ends share a mode,
// both limits apply to the same inner loop.
std::vector<std::pair<int, int>> LevelStretch::levels() const {
  std::vector<std::pair<int, int>> out;
  for (int m = firstMode; m <= lastMode; ++m) {
    for (int l = m == firstMode ? firstLevel : 1; l <= (m == lastMode ? lastLevel : 10); ++l)
      out.emplace_back(m, l);
  }
  return out;
}

std::optional<LevelStretch> parseLevelStretch(const std::string& text) {
  // Neither end can hold a dash of its own, as signs are refused, so the first dash is the
  // divider.
  std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  auto first = parseLevelFlag(text.substr(0, dash));
  auto last = parseLevelFlag(text.substr(dash + 1));
  if (!first || !last) return std::nullopt;
  LevelStretch s;
  std::tie(s.firstMode, s.firstLevel) = *first;
  std::tie(s.lastMode, s.lastLevel) = *last;
  // Weighting the mode by 100 orders the pairs by mode, then level, since levels stop at 10: 1:10
  // becomes 110 and 2:1 becomes 201. Equal ends pass and make a stretch of one level.
  if (s.firstMode * 100 + s.firstLevel > s.lastMode * 100 + s.lastLevel) return std::nullopt;
  return s;
}

// Adds up a time budget per level and turns it into frames. A level with a 300 s countdown gets
// 300 + 2 * 60 + 120 = 540 s, or 32400 frames. The mode, level and stretch in options must be
// final before the call.
long long autopilotFrames(const AppOptions& options) {
  std::vector<std::pair<int, int>> levels;
  if (options.campaign) {
    levels = options.stretch.levels();
  } else {
    levels.emplace_back(options.mode, options.level);
  }
  constexpr double kFramesPerSecond = 60;
  constexpr double kContinueSeconds = 60;  // a continue after a time-out winds the clock to 60 s
  constexpr double kScreenSeconds = 120;   // splash, menu, intro, cut-ins, end panel
  double seconds = 0;
  for (auto [m, l] : levels) {
    LevelData data;
    std::string name = std::to_string(m) + "_" + std::to_string(l) + ".json";
    float countdown = 300;  // a level without its own file plays another's; none is longer
    // A result from loadLevel means the file could not be used, in which case the 300 s stay.
    if (!loadLevel(Content::file("levels") / name, data)) countdown = data.countdown;
    seconds += countdown + 2 * kContinueSeconds + kScreenSeconds;
  }
  return static_cast<long long>(seconds * kFramesPerSecond);
}

// Some options are bound straight to fields of options; others land in local strings that are
// converted only after parsing succeeds. CLI11 writes to those locals through references, so they
// must live until app.parse returns. When an exit code is returned, options may be partly filled
// and should not be used.
std::optional<int> parseAppOptions(int argc, char** argv, AppOptions& options) {
  CLI::App app{"apetruck: a driving-mission game. An ape crew's truck works through timed levels."};
  app.set_version_flag("--version", std::string("apetruck ") + APETRUCK_VERSION,
                       "print the version and exit");
  // First of the options, so that the folder is set before the checks below read the data.
  app.add_option_function<std::string>(
         "--content-dir",
         [](const std::string& dir) { ContentFolder::setPath(std::filesystem::absolute(dir)); },
         "folder of the game's own data (levels, vehicles, sounds); default: found next to the "
         "executable, in the source tree of a build, or in $XDG_DATA_DIRS "
         "($APETRUCK_CONTENT_DIR also sets it)")
      ->check([](const std::string& dir) -> std::string {
        // CLI11 takes an empty string from a check as acceptance and any other text as the error
        // message.
        if (ContentFolder::holdsContent(dir)) return {};
        return "the folder does not hold the game's data (no vehicles.json in it)";
      });
  app.add_flag("--headless", options.headless, "run without a window, with a fixed frame time");
  // Kept as text so that the check sees exactly what was typed. It stays empty when the flag is
  // absent, since default_str only sets what the help shows.
  std::string frames;
  app.add_option("--frames", frames,
                 "stop after this many frames (with --autopilot the default has room for "
                 "every level it plays)")
      ->default_str(std::to_string(options.frames))
      ->check([](const std::string& v) -> std::string {
        if (wholeNumber(v, 0, std::numeric_limits<long long>::max())) return {};
        return "expected a whole number of frames, 0 or more";
      });
  app.add_option("--seed", options.seed, "seed of the random generator");
  app.add_option("--scene", options.scene,
                 "scene to start in: Splash (the default in a window), MainMenu, Sandbox or "
                 "Fixture (headless)");
  app.add_option("--data-dir", options.dataDir,
                 "folder of the saved store (default: $XDG_DATA_HOME/apetruck)");
  std::string level;
  app.add_option("--level", level, "mission mode and level to play, as MODE:LEVEL (e.g. 2:3)")
      ->check([](const std::string& v) -> std::string {
        if (!parseLevelFlag(v)) return "expected MODE:LEVEL with MODE 1-3 and LEVEL 1-10";
        return {};
      });
  // -1 means the flag was not given; the check refuses negative numbers, so no typed value can be
  // mistaken for it.
  int vehicle = -1;
  app.add_option("--vehicle", vehicle, "index of the vehicle to drive (data/vehicles.json)")
      ->check([](const std::string& v) -> std::string {
        auto index = wholeNumber(v, 0, std::numeric_limits<int>::max());
        if (!index) return "expected a vehicle index, a whole number from 0";
        // The index is saved as the selected vehicle, so one that is not in the list is
        // refused here rather than kept and warned about on every later run.
        std::vector<VehicleData> vehicles;
        if (loadVehicles(Content::file("vehicles.json"), vehicles)) return {};  // data check
        // With four vehicles in the list, 3 passes and 4 is refused with "there are 4 vehicles, 0
        // to 3".
        if (*index >= static_cast<long long>(vehicles.size())) {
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
        if (!parseSizeFlag(v)) return "expected WxH of 64 to 16384 each, for example 1280x720";
        return {};
      });
  app.add_flag("--fullscreen", options.fullscreen, "start in full screen (F11 toggles)");
  app.add_flag("--autopilot", options.autopilot,
               "drive the --level (or the --campaign) from the on-screen controls and print how "
               "it went; without --frames the run has room for every level it plays");
  // The pointer is kept so that --campaign-levels can declare that it needs this flag.
  CLI::Option* campaign =
      app.add_flag("--campaign", options.campaign,
                   "with --autopilot: from the splash through the menu, play the levels in order "
                   "and check the saved unlocks, stars, cash and score against the screens; one "
                   "line per level, non-zero exit when a level is lost, won with less than 20% of "
                   "its countdown left or a saved value disagrees. Plays on a fresh data folder: "
                   "--data-dir must name a folder without a saved store, and without it a new "
                   "temporary folder is used and removed afterwards");
  app.add_option("--campaign-levels", options.campaignLevels,
                 "the stretch the campaign plays, as FIRST-LAST (e.g. 2:1-2:10; default "
                 "1:1-3:10). A stretch starting past a mode's level 1 begins from a saved state "
                 "with that level unlocked, as if the ones before it had been won")
      ->needs(campaign)
      ->check([](const std::string& v) -> std::string {
        if (!parseLevelStretch(v)) return "expected FIRST-LAST, for example 1:1-1:10";
        return {};
      });
  app.add_flag("--frame-stats", options.frameStats,
               "print frame times (min, median, p99), the split between game, physics, audio "
               "and render, and the graphics scale and quality at the end");
  std::string quality;
  app.add_option("--quality", quality,
                 "graphics for this run: auto (the frame-time governor picks the quality), high, "
                 "medium or low (default: the Graphics choice of Options)")
      ->check([](const std::string& v) -> std::string {
        if (parseGraphicsQuality(v)) return {};
        return "expected auto, high, medium or low";
      });
  app.add_option("--screenshot", options.screenshot, "render one frame to this PNG file and exit");
  app.add_option("--dump-state", options.dumpState,
                 "write the state of the run as JSON to this file when the run ends");
  app.add_option("--script", options.script,
                 "play a file of timed input lines (the README describes the format)");
  app.add_option("--out-dir", options.outDir,
                 "folder the script's screenshot and dump lines write below (default: the "
                 "working folder)")
      ->check(CLI::ExistingDirectory);
  std::string at;
  app.add_option("--at", at, "game seconds before the screenshot (default 1)")
      ->check([](const std::string& v) -> std::string {
        if (plainSeconds(v, 0, kMaxScreenshotSeconds)) return {};
        return "expected seconds as a plain decimal from 0 to 3600";
      });
  std::string now;
  app.add_option("--now", now,
                 "start the game's clock at this local time, as \"YYYY-MM-DD HH:MM:SS\" "
                 "(default: the machine's clock)")
      ->check([](const std::string& v) -> std::string {
        // The length test holds the text to the full 19 characters of the pattern, whatever
        // shorter or longer forms DateTime::parse may take.
        if (DateTime::parse(v) && v.size() == 19) return {};
        return "expected a local time as \"YYYY-MM-DD HH:MM:SS\"";
      });
  try {
    app.parse(argc, argv);
    // These cross-option rules need the parsed values, so they follow app.parse. They throw
    // CLI11's own errors inside the try block, so they are reported and given an exit code like
    // any other parse error.
    if (options.campaign && !options.autopilot)
      throw CLI::RequiresError("--campaign", "--autopilot");
    if (options.campaign && !level.empty()) throw CLI::ExcludesError("--campaign", "--level");
    if (options.campaign && !options.scene.empty())
      throw CLI::ExcludesError("--campaign", "--scene");
    if (options.autopilot && !options.campaign && level.empty())
      throw CLI::RequiresError("--autopilot", "--level or --campaign");
  } catch (const CLI::ParseError& e) {
    // Errors quote the command line, so they reach the terminal escaped.
    std::ostringstream err;
    // --help and --version arrive here as well: CLI11 throws for them, prints their text to
    // std::cout and returns 0.
    int code = app.exit(e, std::cout, err);
    std::cerr << Log::escaped(err.str(), true);
    return code;
  }
  // Counting occurrences tells an explicit "--seed 1" from the default seed of 1, which the value
  // alone cannot.
  options.seedGiven = app.count("--seed") > 0;
  options.framesGiven = app.count("--frames") > 0;
  // The check accepted this same text with the same bounds, so the optional holds a value when it
  // is dereferenced. The conversions below rely on their checks in the same way, so each check and
  // its conversion must change together.
  if (!frames.empty())
    options.frames = *wholeNumber(frames, 0, std::numeric_limits<long long>::max());
  if (!at.empty()) options.screenshotAt = *plainSeconds(at, 0, kMaxScreenshotSeconds);
  if (!size.empty()) std::tie(options.width, options.height) = *parseSizeFlag(size);
  if (!level.empty()) std::tie(options.mode, options.level) = *parseLevelFlag(level);
  options.levelGiven = !level.empty();
  if (vehicle >= 0) options.vehicle = vehicle;
  if (!quality.empty()) options.quality = parseGraphicsQuality(quality);
  if (!now.empty()) options.now = DateTime::parse(now);
  if (!options.campaignLevels.empty()) options.stretch = *parseLevelStretch(options.campaignLevels);
  // Comes after the level and stretch are stored, because the cap is computed from them. An
  // explicit --frames wins, even when it is too small for the levels.
  if (options.autopilot && !options.framesGiven) options.frames = autopilotFrames(options);
  return std::nullopt;
}

}  // namespace ape
