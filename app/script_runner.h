#pragma once
// ScriptRunner: plays a file of timed input lines against the running game, the same way
// a player's presses arrive. One command per line, after the second of real time since
// the start at which it runs:
//
//   2.5 press HUD/Accel        hold down the UI element at that path
//   7.5 release HUD/Accel      let it go
//   8 click Pause/Resume       press and release at once
//   9 key c                    tap a key (keydown / keyup hold and let go)
//   10 axis Horizontal -0.5    set an input axis
//   11 tilt 0.3                set the device's sideways tilt
//   12 screenshot out.png      save the frame (windowed runs)
//   13 dump state.json         write the run's state as JSON (as --dump-state does at the end)
//   14 overlay                 show or hide the frame-time read-out, as F3 does (windowed runs)
//   14 clock +30m              move the game's clock on (s, m, h or d; "-1d" sets it back)
//   15 quit                    end the run
//
// A word starting with # begins a comment that runs to the end of the line; carriage
// returns are ignored, so files saved with CRLF line ends read the same. Times and values
// are plain decimals ("2", "2.5", "-0.5"; no hex, exponents, nan or inf); times must not
// go backwards. A UI path or file name with spaces is written in double quotes; key names
// may have spaces ("key left shift"). Words left over after a command are an error. A UTF-8
// byte-order mark at the start is skipped. The file of a screenshot or dump line is a
// relative name without "..", written below the run's output folder (writeBelow); a write
// that fails ends the run as failed.
//
// The verbs are one table in script_runner.cpp (name, argument kind, action): a new verb is
// one row and, when it needs something from the loop, one field in `Hooks`.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ape {

class ScriptRunner {
 public:
  struct Command {
    double at = 0;
    std::string verb;
    std::string argument;
    float value = 0;
    int line = 0;
  };

  // What a verb may need from the loop that plays the script; an empty hook means the run
  // cannot do it (a screenshot without a window).
  struct Hooks {
    std::function<void(const std::string&)> screenshot;
    std::function<void()> toggleOverlay;  // the frame-time read-out (F3)
  };

  // Parses a script; on a bad line returns nothing and sets `error` to "FILE:LINE: why".
  static std::optional<ScriptRunner> parse(const std::string& text, const std::string& name,
                                           std::string& error);
  // Reads and parses a script file; anything but a readable regular file (a directory, a
  // device, a pipe) is refused, as is a file too large to be a script.
  static std::optional<ScriptRunner> load(const std::filesystem::path& path, std::string& error);
  // The run's --script: `path` loaded, its files written below `outDir`. An empty path is a
  // run without a script (true, `out` left empty); a bad file is logged and gives false.
  static bool loadForRun(const std::string& path, const std::string& outDir,
                         std::optional<ScriptRunner>& out);

  // Makes the files of screenshot and dump lines relative to `folder` (the --out-dir) rather
  // than the working folder; an empty folder leaves them as they are.
  void writeBelow(const std::filesystem::path& folder);

  // Runs every command due at `seconds`. Returns false once a quit has run, or once a
  // screenshot or dump could not be written (then failed() is true).
  bool runDue(double seconds, const Hooks& hooks);
  // The same with only a screenshot hook (which may be empty when there is no window).
  bool runDue(double seconds, const std::function<void(const std::string&)>& screenshot) {
    return runDue(seconds, Hooks{screenshot, nullptr});
  }
  bool finished() const { return next_ >= commands_.size(); }
  bool failed() const { return failed_; }
  const std::vector<Command>& commands() const { return commands_; }
  const std::string& name() const { return name_; }

 private:
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::string name_;
  bool failed_ = false;
};

}  // namespace ape
