/*
 * Builds the tables of kinds and looks that characters are made from. Loading starts from the
 * built-in tables and lays the file over them: kinds are changed value by value, while the list of
 * looks is replaced as a whole. Kinds are read first because a look is accepted only if its kind
 * is known by then. Lookups return pointers or references into these tables, so they hold only
 * while the CharacterLooks object lives and is not changed.
 */
#include "actors/character_looks.h"

#include "platform/core/log.h"
#include "platform/device/json_file.h"

namespace ape {
namespace {

// True means that out was written. A missing key fails silently and a malformed one with a
// warning, and both leave out as it was, so the caller's default stands. Components are clamped to
// 0..1 and alpha is set to 1.
bool readColor(const nlohmann::json& j, const char* key, Color& out, const std::string& where) {
  if (!j.contains(key)) return false;
  const auto& v = j[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
      !v[2].is_number()) {
    Log::warn(where, "/", key, ": a colour is three numbers 0..1; the default is used");
    return false;
  }
  out = {math::clamp01(v[0].get<float>()), math::clamp01(v[1].get<float>()),
         math::clamp01(v[2].get<float>()), 1};
  return true;
}

// A missing or non-numeric value keeps what out already holds. One outside the range is warned
// about and clamped: a height of 5 with limits 0.5 and 3 becomes 3.
void readLength(const nlohmann::json& j, const char* key, float& out, float lo, float hi,
                const std::string& where) {
  if (!j.contains(key)) return;
  if (!j[key].is_number()) {
    Log::warn(where, "/", key, ": not a number; ", out, " is used");
    return;
  }
  float v = j[key].get<float>();
  if (v < lo || v > hi) Log::warn(where, "/", key, ": ", v, " is clamped to ", lo, "..", hi);
  out = math::clamp(v, lo, hi);
}

}  // namespace

CharacterLooks CharacterLooks::builtIn() {
  CharacterLooks c;
  c.kinds_["civilian"] = {};
  // These lists fill CharacterKind by position, so reordering its fields would silently change
  // every number here. The first five are height, shoulder width, arm length, leg length and
  // hunch.
  c.kinds_["soldier"] = {1.82f, 0.48f, 0.7f, 0.88f, 4, 0.25f, 25, 48, 0.95f, 0.58f};
  c.kinds_["ape"] = {1.6f, 0.62f, 0.95f, 0.6f, 28, 0.3f, 22, 40, 1.1f, 0.7f};
  CharacterLook civ;
  civ.name = civ.kind = "civilian";
  civ.hair = Color{0.2f, 0.12f, 0.06f, 1};
  CharacterLook soldier;
  soldier.name = soldier.kind = "soldier";
  soldier.skin = {0.8f, 0.62f, 0.48f, 1};
  soldier.top = {0.33f, 0.4f, 0.2f, 1};
  soldier.legs = {0.28f, 0.34f, 0.18f, 1};
  soldier.helmet = Color{0.25f, 0.3f, 0.15f, 1};
  CharacterLook ape;
  ape.name = ape.kind = "ape";
  ape.skin = {0.28f, 0.26f, 0.25f, 1};
  ape.top = ape.legs = {0.12f, 0.11f, 0.11f, 1};
  c.looks_ = {civ, soldier, ape};
  return c;
}

CharacterLooks CharacterLooks::load(const std::filesystem::path& file) {
  nlohmann::json root;
  if (auto error = readJsonObject(file, root)) {
    Log::warn(error->text(), "; built-in characters are used");
    return builtIn();
  }
  CharacterLooks c = builtIn();
  std::string name = file.filename().string();
  if (root.contains("kinds") && root["kinds"].is_object()) {
    for (const auto& [kindName, j] : root["kinds"].items()) {
      if (!j.is_object()) continue;
      // A new name starts from the CharacterKind defaults and a known one from its built-in
      // values, so an entry for "ape" with only a height keeps the other ape measurements.
      CharacterKind& k = c.kinds_[kindName];
      std::string where = name + ": /kinds/" + kindName;
      readLength(j, "height", k.height, 0.5f, 3.0f, where);
      readLength(j, "shoulderWidth", k.shoulderWidth, 0.2f, 1.2f, where);
      readLength(j, "armLength", k.armLength, 0.3f, 1.5f, where);
      readLength(j, "legLength", k.legLength, 0.3f, 1.5f, where);
      readLength(j, "hunch", k.hunch, 0, 60, where);
      readLength(j, "headSize", k.headSize, 0.1f, 0.6f, where);
      readLength(j, "walkSwing", k.walkSwing, 0, 80, where);
      readLength(j, "runSwing", k.runSwing, 0, 90, where);
      readLength(j, "walkPeriod", k.walkPeriod, 0.2f, 3, where);
      readLength(j, "runPeriod", k.runPeriod, 0.2f, 3, where);
    }
  }
  if (root.contains("looks") && root["looks"].is_array()) {
    std::vector<CharacterLook> looks;
    for (std::size_t i = 0; i < root["looks"].size(); ++i) {
      const auto& j = root["looks"][i];
      std::string where = name + ": /looks/" + std::to_string(i);
      // The type tests must come before get, which throws on a value of another type.
      if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("kind") ||
          !j["kind"].is_string() || !c.kinds_.contains(j["kind"].get<std::string>())) {
        Log::warn(where, ": a look needs a name and a known kind; it is skipped");
        continue;
      }
      CharacterLook look;
      look.name = j["name"].get<std::string>();
      look.kind = j["kind"].get<std::string>();
      readColor(j, "skin", look.skin, where);
      readColor(j, "top", look.top, where);
      readColor(j, "legs", look.legs, where);
      readColor(j, "shoes", look.shoes, where);
      Color extra;
      // The optional colours are set only after a successful read; otherwise they stay empty and
      // the part is left out or coloured from another value.
      if (readColor(j, "hair", extra, where)) look.hair = extra;
      if (readColor(j, "helmet", extra, where)) look.helmet = extra;
      if (readColor(j, "pack", extra, where)) look.pack = extra;
      looks.push_back(std::move(look));
    }
    // If no entry was usable the built-in looks remain, which keeps the list from being empty.
    if (!looks.empty()) c.looks_ = std::move(looks);
  }
  return c;
}

const CharacterLook* CharacterLooks::find(const std::string& name) const {
  // With duplicate names the first in the list wins.
  for (const CharacterLook& l : looks_) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

const CharacterKind& CharacterLooks::kind(const std::string& name) const {
  auto it = kinds_.find(name);
  if (it != kinds_.end()) return it->second;
  // Static, so the reference returned for an unknown kind stays valid after the call.
  static const CharacterKind fallback;
  return fallback;
}

std::vector<const CharacterLook*> CharacterLooks::looksOf(const std::string& kind) const {
  std::vector<const CharacterLook*> out;
  for (const CharacterLook& l : looks_) {
    if (l.kind == kind) out.push_back(&l);
  }
  return out;
}

}  // namespace ape
