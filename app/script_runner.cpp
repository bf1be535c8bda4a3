#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "app/run_clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/regular_file.h"
#include "platform/input/input.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/state_dump.h"
#include "vehicle/vehicle_camera.h"

namespace ape {
namespace {

using Command = ScriptRunner::Command;
using Hooks = ScriptRunner::Hooks;

// Scripts are typed by hand; anything near this size is not one.
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

// What a verb takes after its name.
enum class Args {
  None,       // nothing
  Path,       // one UI path (quoted when it has spaces)
  Key,        // a key name, which may have spaces ("left shift")
  File,       // one file name (quoted when it has spaces)
  NameValue,  // a name and a decimal value
  Value,      // a decimal value
  Span,       // a signed whole number of s, m, h or d ("+30m", "+1d", "-2h")
};

// Runs a parsed command; false ends the run.
using Action = bool (*)(const Command&, const Hooks&, const std::string& script);

struct Verb {
  const char* name;
  Args args;
  const char* needs;  // what the error says is missing
  Action run;
  // The verb writes a file: its action returns false when the write failed, which ends the
  // run as failed.
  bool writes = false;
};

// Each held control is its own finger, as on a phone: GO and a steering button are held at
// once, and a release lets go of its control only (even if it has been hidden since).
int pointerFor(const std::string& path) {
  constexpr int kScriptPointerBase = 200000;
  return kScriptPointerBase + static_cast<int>(std::hash<std::string>{}(path) % 100000);
}

bool runPress(const Command& c, const Hooks&, const std::string&) {
  UiPointer::pressPath(c.argument, pointerFor(c.argument));
  return true;
}
bool runRelease(const Command& c, const Hooks&, const std::string&) {
  if (UiPointer::held(pointerFor(c.argument)) != nullptr) {
    UiPointer::release(pointerFor(c.argument));
  } else {
    UiPointer::releasePath(c.argument, pointerFor(c.argument));
  }
  return true;
}
bool runClick(const Command& c, const Hooks&, const std::string&) {
  UiPointer::clickPath(c.argument);
  return true;
}
bool runKey(const Command& c, const Hooks&, const std::string&) {
  Input::setKey(keyFromName(c.argument), true);
  Input::setKey(keyFromName(c.argument), false);
  return true;
}
bool runKeyDown(const Command& c, const Hooks&, const std::string&) {
  Input::setKey(keyFromName(c.argument), true);
  return true;
}
bool runKeyUp(const Command& c, const Hooks&, const std::string&) {
  Input::setKey(keyFromName(c.argument), false);
  return true;
}
bool runAxis(const Command& c, const Hooks&, const std::string&) {
  Input::setAxis(c.argument, c.value);
  // The player's truck takes its driving from the on-screen controls' handlers; the two
  // axes reach it there too, as a game pad's stick does: Horizontal steers, Vertical works
  // the pedals.
  if (auto* camera = findObjectOfType<VehicleCamera>()) {
    float v = std::clamp(c.value, -1.0f, 1.0f);
    if (c.argument == "Horizontal") camera->CarSteer(v);
    if (c.argument == "Vertical") {
      camera->CarAccelForward(std::max(v, 0.0f));
      camera->CarAccelBack(std::min(v, 0.0f));
    }
  }
  return true;
}
bool runTilt(const Command& c, const Hooks&, const std::string&) {
  Vec3 g = Input::acceleration();
  g.x = c.value;
  Input::setAcceleration(g);
  return true;
}
bool runScreenshot(const Command& c, const Hooks& hooks, const std::string& script) {
  if (hooks.screenshot) {
    hooks.screenshot(c.argument);
  } else {
    Log::warn(script, ":", c.line, ": a screenshot needs a window; skipped");
  }
  return true;
}
bool runDump(const Command& c, const Hooks&, const std::string&) {
  return writeStateDump(c.argument);
}
bool runOverlay(const Command& c, const Hooks& hooks, const std::string& script) {
  if (hooks.toggleOverlay) {
    hooks.toggleOverlay();
  } else {
    Log::warn(script, ":", c.line, ": the frame-time read-out needs a window; skipped");
  }
  return true;
}
std::optional<double> span(const std::string& word);

bool runClock(const Command& c, const Hooks&, const std::string&) {
  RunClock::advanceCurrent(TimeSpan::fromSeconds(span(c.argument).value_or(0)));
  return true;
}
bool runQuit(const Command&, const Hooks&, const std::string&) {
  return false;
}

const Verb kVerbs[] = {
    {"press", Args::Path, "the path of a UI element", &runPress},
    {"release", Args::Path, "the path of a UI element", &runRelease},
    {"click", Args::Path, "the path of a UI element", &runClick},
    {"key", Args::Key, "a key name", &runKey},
    {"keydown", Args::Key, "a key name", &runKeyDown},
    {"keyup", Args::Key, "a key name", &runKeyUp},
    {"axis", Args::NameValue, "a name and a value", &runAxis},
    {"tilt", Args::Value, "a value", &runTilt},
    {"screenshot", Args::File, "a file name", &runScreenshot, true},
    {"dump", Args::File, "a file name", &runDump, true},
    {"overlay", Args::None, "", &runOverlay},
    {"clock", Args::Span, "a time span such as +30m or +1d", &runClock},
    {"quit", Args::None, "", &runQuit},
};

const Verb* findVerb(const std::string& name) {
  for (const Verb& v : kVerbs) {
    if (name == v.name) return &v;
  }
  return nullptr;
}

// A plain decimal: optional sign (when allowed), digits with at most one point, at least one
// digit. No exponent, hex, inf or nan, so what is read is what a reader of the file sees.
std::optional<double> decimal(const std::string& word, bool allowSign) {
  std::size_t i = 0;
  if (allowSign && i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  bool digit = false, point = false;
  for (std::size_t j = i; j < word.size(); ++j) {
    if (word[j] >= '0' && word[j] <= '9') {
      digit = true;
    } else if (word[j] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  std::size_t start = word[0] == '+' ? 1 : 0;  // from_chars reads a minus but not a plus
  double value = 0;
  auto [end, ec] = std::from_chars(word.data() + start, word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A time span: a sign, whole digits and one unit letter (s, m, h, d), in seconds; at most
// ten years either way.
std::optional<double> span(const std::string& word) {
  if (word.size() < 3 || (word[0] != '+' && word[0] != '-')) return std::nullopt;
  double unit = 0;
  switch (word.back()) {
    case 's':
      unit = 1;
      break;
    case 'm':
      unit = 60;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'd':
      unit = 86400;
      break;
    default:
      return std::nullopt;
  }
  long long count = 0;
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    count = count * 10 + (word[i] - '0');
    if (count > 10LL * 366 * 86400) return std::nullopt;
  }
  double seconds = static_cast<double>(count) * unit;
  if (seconds > 10.0 * 366 * 86400) return std::nullopt;
  return word[0] == '-' ? -seconds : seconds;
}

// Splits a line into words: whitespace separates, double quotes keep spaces inside one word,
// a word starting with # ends the line. False (with `error`) on an unclosed quote or a
// control character.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    if (ch == '#') break;
    std::string word;
    if (ch == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a quote is not closed";
        return false;
      }
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word += line[i++];
      }
    }
    for (unsigned char w : word) {
      if (w < 0x20 || w == 0x7f) {
        error = "the line holds a control character";
        return false;
      }
    }
    words.push_back(std::move(word));
  }
  return true;
}

// Why a script line's file name cannot be written, or nothing. Scripts travel in bug reports,
// so a line may only name a file below the folder the run's output goes to.
std::optional<std::string> unsafeOutputName(const std::string& name) {
  const std::filesystem::path path(name);
  if (path.is_absolute()) return "\"" + name + "\" is not a relative file name";
  for (const std::filesystem::path& part : path) {
    if (part == "..") return "\"" + name + "\" climbs out of the output folder with ..";
  }
  return std::nullopt;
}

// Words [from, to) with single spaces between them.
std::string joined(const std::vector<std::string>& words, std::size_t from,
                   std::size_t to = std::string::npos) {
  std::string out;
  for (std::size_t i = from; i < words.size() && i < to; ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace

std::optional<ScriptRunner> ScriptRunner::parse(const std::string& text, const std::string& name,
                                                std::string& error) {
  ScriptRunner script;
  script.name_ = name;
  // Editors on some systems begin a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                         : text);
  std::string line;
  int number = 0;
  double last = 0;
  auto fail = [&](const std::string& why) {
    error = name + ":" + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words;
    std::string why;
    if (!splitWords(line, words, why)) return fail(why);
    if (words.empty()) continue;
    Command c;
    c.line = number;
    auto at = decimal(words[0], false);
    if (!at) return fail("\"" + words[0] + "\" is not a time in seconds");
    c.at = *at;
    if (c.at < last) return fail("the time goes backwards");
    last = c.at;
    if (words.size() < 2) return fail("a command is missing after the time");
    c.verb = words[1];
    const Verb* verb = findVerb(c.verb);
    if (verb == nullptr) return fail("unknown command \"" + c.verb + "\"");
    std::size_t used = 2;  // words taken by the time, the verb and the arguments
    auto missing = [&] { return fail(c.verb + " needs " + verb->needs); };
    switch (verb->args) {
      case Args::None:
        break;
      case Args::Path:
      case Args::File:
        if (words.size() < 3 || words[2].empty()) return missing();
        if (verb->args == Args::File) {
          if (auto why = unsafeOutputName(words[2])) return fail(*why);
        }
        c.argument = words[2];
        used = 3;
        break;
      case Args::Key: {
        if (words.size() < 3) return missing();
        // The longest run of words that names a key, so "left shift" is one key.
        used = 0;
        for (std::size_t end = words.size(); end > 2 && used == 0; --end) {
          if (keyFromName(joined(words, 2, end)) != KeyCode::None) {
            c.argument = joined(words, 2, end);
            used = end;
          }
        }
        if (used == 0) return fail("\"" + joined(words, 2) + "\" is not a key");
        break;
      }
      case Args::NameValue: {
        if (words.size() < 4) return missing();
        auto value = decimal(words[3], true);
        if (!value) return fail("\"" + words[3] + "\" is not a decimal value");
        c.argument = words[2];
        c.value = static_cast<float>(*value);
        used = 4;
        break;
      }
      case Args::Span:
        if (words.size() < 3) return missing();
        if (!span(words[2])) return fail("\"" + words[2] + "\" is not a time span such as +30m");
        c.argument = words[2];
        used = 3;
        break;
      case Args::Value: {
        if (words.size() < 3) return missing();
        auto value = decimal(words[2], true);
        if (!value) return fail("\"" + words[2] + "\" is not a decimal value");
        c.value = static_cast<float>(*value);
        used = 3;
        break;
      }
    }
    if (used < words.size()) {
      return fail("unexpected \"" + joined(words, used) + "\" after " + c.verb +
                  " (quote a path with spaces; # starts a comment)");
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<ScriptRunner> ScriptRunner::load(const std::filesystem::path& path,
                                               std::string& error) {
  std::string text;
  if (auto fault = RegularFile::read(path, kMaxScriptBytes, text)) {
    error = path.string() + ": " +
            (fault->kind == FileFault::Kind::Missing    ? "cannot be read (missing)"
             : fault->kind == FileFault::Kind::TooLarge ? "is too large for a script"
                                                        : fault->reason);
    return std::nullopt;
  }
  return parse(text, path.string(), error);
}

bool ScriptRunner::loadForRun(const std::string& path, const std::string& outDir,
                              std::optional<ScriptRunner>& out) {
  if (path.empty()) return true;
  std::string error;
  out = load(path, error);
  if (!out) {
    Log::error(error);
    return false;
  }
  out->writeBelow(outDir);
  return true;
}

void ScriptRunner::writeBelow(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  for (Command& c : commands_) {
    const Verb* verb = findVerb(c.verb);
    if (verb != nullptr && verb->args == Args::File) c.argument = (folder / c.argument).string();
  }
}

bool ScriptRunner::runDue(double seconds, const Hooks& hooks) {
  while (next_ < commands_.size() && commands_[next_].at <= seconds + 1e-9) {
    const Command& c = commands_[next_++];
    const Verb* verb = findVerb(c.verb);
    if (verb != nullptr && !verb->run(c, hooks, name_)) {
      if (verb->writes) {
        failed_ = true;
        Log::error(name_, ":", c.line, ": the ", c.verb, " to ", c.argument,
                   " could not be written; the run stops");
      }
      return false;
    }
  }
  return true;
}

}  // namespace ape
