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
//   15 quit                    end the run
//
// Blank lines and lines starting with # are ignored; times must not go backwards.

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

  // Parses a script; on a bad line returns nothing and sets `error` to "FILE:LINE: why".
  static std::optional<ScriptRunner> parse(const std::string& text, const std::string& name,
                                           std::string& error);
  static std::optional<ScriptRunner> load(const std::filesystem::path& path, std::string& error);

  // Runs every command due at `seconds`; a screenshot goes to `screenshot` (which may be
  // empty when there is no window). Returns false once a quit has run.
  bool runDue(double seconds, const std::function<void(const std::string&)>& screenshot);
  bool finished() const { return next_ >= commands_.size(); }
  const std::vector<Command>& commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::string name_;
};

}  // namespace ape
