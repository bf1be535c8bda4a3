/*
 * Reads the same data file in two ways. load() is lenient: it starts from the built-in values and
 * overwrites just those whose key passes, so a level can start with a bad file. check() is strict
 * and returns the first fault, first against rules() and then against the known character looks.
 * The ranges stand both in rules() and in the calls of load(), so a change to one must be made to
 * the other.
 */
#include "actors/level_actor_settings.h"

#include <cmath>

#include "actors/character_looks.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/device/data_rules.h"
#include "platform/device/json_file.h"

namespace ape {
namespace {

// Reads the numbers and look lists of one section, warning about bad values.
struct Section {
  // A reference, so a Section must not outlive the json it was made from; load() keeps both as
  // locals.
  const nlohmann::json& j;
  std::string where;

  // `out` comes in holding the built-in value, so returning early keeps that value.
  void number(const char* key, float& out, float lo, float hi) const {
    if (!j.contains(key)) return;
    if (!j[key].is_number()) {
      Log::warn(where, "/", key, ": not a number; ", out, " is used");
      return;
    }
    float v = j[key].get<float>();
    // Written as a negation so that NaN fails it too. A finite value goes to the nearer limit (a
    // civilian walkSpeed of 9 becomes 4); one that is not finite leaves `out` as it was.
    if (!(v >= lo && v <= hi)) {
      Log::warn(where, "/", key, ": ", v, " is clamped to ", lo, "..", hi);
      v = std::isfinite(v) ? math::clamp(v, lo, hi) : out;
    }
    out = v;
  }
  // Goes through number() for its checks, then drops any fraction: 2.7 becomes 2. The float holds
  // whole numbers exactly in ranges as small as 0..100.
  void integer(const char* key, int& out, int lo, int hi) const {
    float v = static_cast<float>(out);
    number(key, v, static_cast<float>(lo), static_cast<float>(hi));
    out = static_cast<int>(v);
  }
  void looks(std::vector<std::string>& out) const {
    if (!j.contains("looks")) return;
    std::vector<std::string> names;
    if (j["looks"].is_array()) {
      for (const auto& v : j["looks"]) {
        if (v.is_string() && !v.get<std::string>().empty()) names.push_back(v.get<std::string>());
      }
    }
    // All or nothing: one empty or non-text entry makes `names` shorter than the list, and the
    // whole list is refused. `out` therefore never becomes empty here, which LevelCharacters needs
    // because it takes an index modulo the list's size.
    if (names.empty() || names.size() != j["looks"].size()) {
      Log::warn(where, "/looks: expected a list of look names; the built-in looks are used");
      return;
    }
    out = std::move(names);
  }
};

}  // namespace

const DataRule& LevelActorSettings::rules() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const DataRule rules = [] {
    DataRule looks = DataRule::list(DataRule::text(), 1);
    return DataRule::object({
        {"_comment", DataRule::text()},
        {"civilians", DataRule::object({
                          {"looks", looks},
                          {"strollEvery", DataRule::integer(0, 100)},
                          {"strollLength", DataRule::number(0, 30)},
                          {"walkSpeed", DataRule::number(0.2, 4)},
                          {"pause", DataRule::number(0, 30)},
                          {"alarmDistance", DataRule::number(0, 100)},
                          {"radius", DataRule::number(0.2, 1)},
                          {"height", DataRule::number(1, 2.5)},
                      })},
        {"soldiers", DataRule::object({
                         {"looks", looks},
                         {"walkSpeed", DataRule::number(0.5, 5)},
                         // A ring counts only a stay of more than 2 s.
                         {"dwell", DataRule::number(2.05, 10)},
                         {"spacing", DataRule::number(0.5, 3)},
                         {"stepOffBack", DataRule::number(-4, 6)},
                         {"stepOffSide", DataRule::number(0.8, 4)},
                         {"ringSize", DataRule::number(0.8, 6)},
                         {"destinationSize", DataRule::number(1, 10)},
                     })},
    });
  }();
  return rules;
}

std::optional<DataFileError> LevelActorSettings::check(const std::filesystem::path& file,
                                                       const CharacterLooks& looks) {
  nlohmann::json root;
  // Must come first: the loop below reads each look as text without testing its type.
  if (auto e = readJsonFile(file, rules(), root)) return e;
  for (const char* section : {"civilians", "soldiers"}) {
    // A section without looks is no fault; the built-in names that then apply are not looked up.
    if (!root.contains(section) || !root[section].contains("looks")) continue;
    // The section's kind is its name without the plural "s".
    std::string kind = std::string(section).substr(0, std::string(section).size() - 1);
    const nlohmann::json& names = root[section]["looks"];
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string name = names[i].get<std::string>();
      const CharacterLook* look = looks.find(name);
      // The name alone is not enough: a civilian's look listed under soldiers is a fault as well.
      if (look != nullptr && look->kind == kind) continue;
      // The index counts from 0, so a bad second soldier look is reported at /soldiers/looks/1.
      return DataFileError{file.string(),
                           "/" + std::string(section) + "/looks/" + std::to_string(i),
                           "\"" + name + "\" is no " + kind + " of characters.json"};
    }
  }
  return std::nullopt;
}

LevelActorSettings LevelActorSettings::load(const std::filesystem::path& file) {
  LevelActorSettings s;
  nlohmann::json j;
  if (auto error = readJsonObject(file, j)) {
    Log::warn(error->text(), "; built-in level characters are used");
    return s;
  }
  std::string name = file.filename().string();
  // Each section stands alone: if this one is absent or not an object, its built-in values stay
  // and the soldiers are still read.
  if (j.contains("civilians") && j["civilians"].is_object()) {
    Section c{j["civilians"], name + ": /civilians"};
    CivilianSettings& v = s.civilians;
    c.looks(v.looks);
    c.integer("strollEvery", v.strollEvery, 0, 100);
    c.number("strollLength", v.strollLength, 0, 30);
    c.number("walkSpeed", v.walkSpeed, 0.2f, 4);
    c.number("pause", v.pause, 0, 30);
    c.number("alarmDistance", v.alarmDistance, 0, 100);
    c.number("radius", v.radius, 0.2f, 1);
    c.number("height", v.height, 1, 2.5f);
  }
  if (j.contains("soldiers") && j["soldiers"].is_object()) {
    Section c{j["soldiers"], name + ": /soldiers"};
    SoldierSettings& v = s.soldiers;
    c.looks(v.looks);
    c.number("walkSpeed", v.walkSpeed, 0.5f, 5);
    c.number("dwell", v.dwell, 2.05f, 10);  // a ring counts only a stay over 2 s
    c.number("spacing", v.spacing, 0.5f, 3);
    c.number("stepOffBack", v.stepOffBack, -4, 6);
    c.number("stepOffSide", v.stepOffSide, 0.8f, 4);
    c.number("ringSize", v.ringSize, 0.8f, 6);
    c.number("destinationSize", v.destinationSize, 1, 10);
  }
  return s;
}

}  // namespace ape
