#include "app/script_runner.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui_pointer.h"

namespace ape {
namespace {

const std::set<std::string> kWithPath = {"press", "release", "click"};
const std::set<std::string> kWithKey = {"key", "keydown", "keyup"};

}  // namespace

std::optional<ScriptRunner> ScriptRunner::parse(const std::string& text, const std::string& name,
                                                std::string& error) {
  ScriptRunner script;
  script.name_ = name;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  double last = 0;
  auto fail = [&](const std::string& why) {
    error = name + ":" + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    Command c;
    c.line = number;
    try {
      std::size_t used = 0;
      c.at = std::stod(first, &used);
      if (used != first.size() || c.at < 0)
        return fail("\"" + first + "\" is not a time in seconds");
    } catch (const std::exception&) {
      return fail("\"" + first + "\" is not a time in seconds");
    }
    if (c.at < last) return fail("the time goes backwards");
    last = c.at;
    if (!(words >> c.verb)) return fail("a command is missing after the time");
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (kWithPath.count(c.verb) != 0) {
      if (rest.empty()) return fail(c.verb + " needs the path of a UI element");
      c.argument = rest;
    } else if (kWithKey.count(c.verb) != 0) {
      if (keyFromName(rest) == KeyCode::None) return fail("\"" + rest + "\" is not a key");
      c.argument = rest;
    } else if (c.verb == "axis") {
      std::istringstream parts(rest);
      if (!(parts >> c.argument >> c.value)) return fail("axis needs a name and a value");
    } else if (c.verb == "tilt") {
      std::istringstream parts(rest);
      if (!(parts >> c.value)) return fail("tilt needs a value");
    } else if (c.verb == "screenshot") {
      if (rest.empty()) return fail("screenshot needs a file name");
      c.argument = rest;
    } else if (c.verb == "quit") {
    } else {
      return fail("unknown command \"" + c.verb + "\"");
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<ScriptRunner> ScriptRunner::load(const std::filesystem::path& path,
                                               std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), path.string(), error);
}

bool ScriptRunner::runDue(double seconds,
                          const std::function<void(const std::string&)>& screenshot) {
  while (next_ < commands_.size() && commands_[next_].at <= seconds + 1e-9) {
    const Command& c = commands_[next_++];
    if (c.verb == "press") {
      UiPointer::pressPath(c.argument);
    } else if (c.verb == "release") {
      UiPointer::releasePath(c.argument);
    } else if (c.verb == "click") {
      UiPointer::clickPath(c.argument);
    } else if (c.verb == "key") {
      Input::setKey(keyFromName(c.argument), true);
      Input::setKey(keyFromName(c.argument), false);
    } else if (c.verb == "keydown") {
      Input::setKey(keyFromName(c.argument), true);
    } else if (c.verb == "keyup") {
      Input::setKey(keyFromName(c.argument), false);
    } else if (c.verb == "axis") {
      Input::setAxis(c.argument, c.value);
    } else if (c.verb == "tilt") {
      Vec3 g = Input::acceleration();
      g.x = c.value;
      Input::setAcceleration(g);
    } else if (c.verb == "screenshot") {
      if (screenshot) {
        screenshot(c.argument);
      } else {
        Log::warn(name_, ":", c.line, ": a screenshot needs a window; skipped");
      }
    } else if (c.verb == "quit") {
      return false;
    }
  }
  return true;
}

}  // namespace ape
