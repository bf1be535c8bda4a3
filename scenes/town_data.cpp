/*
 * Turns the town's JSON file into a TownData, or returns the first fault found together with the
 * path of the entry at fault. Checking comes in two layers: declarative rules cover shapes, ranges
 * and choices, and the readers then cover what those leave open, such as names that must match a
 * junction. The readers index into the JSON without looking first, so they may run only on a
 * document that has passed the rules. They fill one shared TownData in a fixed order, since
 * streets need the road measures and the junction indices, and traffic loops need the streets.
 */
#include "scenes/town_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/device/data_rules.h"
#include "scenes/town_parts.h"

namespace ape {
namespace {

using nlohmann::json;

// Exactly two numbers, x then z; toVec2 relies on that length when it reads entries 0 and 1.
DataRule point() {
  return DataRule::list(DataRule::number(-5000, 5000), 2, 2);
}
DataRule colour() {
  return DataRule::vec3(0, 1);
}
// A procedural texture's name (platform/render/procedural_texture.h).
DataRule texture() {
  return DataRule::oneOf({"asphalt", "grass", "concrete", "plain"});
}

// The file's z lands in Vec2's y, so the `.y` of a ground point below is a z coordinate.
Vec2 toVec2(const json& j) {
  return {j[0].get<float>(), j[1].get<float>()};
}
// The file gives three components, so alpha is fixed at 1.
Color toColor(const json& j) {
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1};
}

// Changes to the built-in materials, by name.
DataRule materials() {
  return DataRule::map(DataRule::object({
                           {"color", colour()},
                           {"texture", texture()},
                       }),
                       [](const std::string& name) -> std::string {
                         // An empty string accepts the name and other text becomes the fault's
                         // message, so a misspelt material is refused when the file is loaded.
                         return isTownMaterial(name) ? "" : "is not a material of the town";
                       });
}

// Blocks and landmarks share this shape and differ only in the kinds they allow.
DataRule area(std::initializer_list<const char*> kinds) {
  return DataRule::object({
                              {"min", point(), DataKey::Required},
                              {"max", point(), DataKey::Required},
                              {"kind", DataRule::oneOf(kinds), DataKey::Required},
                          })
      .also([](const json& j) -> std::string {
        // Equality is refused too: min [0, 0] with max [0, 10] has no width and fails.
        if (j["min"][0].get<double>() >= j["max"][0].get<double>() ||
            j["min"][1].get<double>() >= j["max"][1].get<double>())
          return "min must lie below max on both axes";
        return "";
      });
}

// The path is a JSON pointer into the file: "/streets/2/0" is the first junction name of the third
// street.
DataFileError fault(const std::filesystem::path& file, std::string path, std::string message) {
  return DataFileError{file.string(), std::move(path), std::move(message)};
}

}  // namespace

// The rule tree is built on the first call and kept for the life of the program, so callers may
// hold the reference. The numbers after a list's element rule bound its length: 2, 2 means a pair,
// and a lone 2 sets only the minimum. A key without DataKey::Required may be absent, so its reader
// has to test for it or supply a default.
const DataRule& townFileRules() {
  static const DataRule rules = DataRule::object({
      {"world",
       DataRule::object({
           {"min", point(), DataKey::Required},
           {"max", point(), DataKey::Required},
           {"wallHeight", DataRule::number(0.5, 20)},
           {"bank", DataRule::object({
                        {"width", DataRule::number(2, 100)},
                        {"height", DataRule::list(DataRule::number(0.5, 100), 2, 2)},
                    })},
           {"outerGround", DataRule::positive(5000)},
           {"recoverBelow", DataRule::number(-100, 0)},
       }),
       DataKey::Required},
      {"roads", DataRule::object({
                    {"width", DataRule::number(4, 40)},
                    {"pavement", DataRule::number(0.5, 10)},
                    {"kerbHeight", DataRule::number(0.02, 0.5)},
                    {"dash", DataRule::list(DataRule::positive(50), 2, 2)},
                    {"zebraStripes", DataRule::integer(0, 20)},
                })},
      {"junctions",
       DataRule::list(DataRule::object({
                          {"name", DataRule::text(), DataKey::Required},
                          {"at", point(), DataKey::Required},
                      }),
                      2),
       DataKey::Required},
      {"streets", DataRule::list(DataRule::list(DataRule::text(), 2, 2), 1), DataKey::Required},
      {"blocks", DataRule::list(area({"houses", "shops", "offices", "warehouses", "park"}))},
      {"landmarks", DataRule::list(area({"depot", "paintShop", "carWash", "lifter"}))},
      {"parkedCars", DataRule::list(DataRule::object({
                         {"at", point(), DataKey::Required},
                         {"yaw", DataRule::number(-360, 360)},
                     }))},
      {"traffic", DataRule::list(DataRule::object({
                      {"loop", DataRule::list(DataRule::text(), 3), DataKey::Required},
                      {"cars", DataRule::integer(0, 20)},
                      {"lane", DataRule::number(0, 10)},
                  }))},
      {"walkers", DataRule::list(DataRule::object({
                      {"look", DataRule::text(), DataKey::Required},
                      {"loop", DataRule::list(point(), 2), DataKey::Required},
                  }))},
      {"modes",
       DataRule::list(
           DataRule::object({
                                {"name", DataRule::text(), DataKey::Required},
                                {"skyTop", colour(), DataKey::Required},
                                {"skyHorizon", colour(), DataKey::Required},
                                {"light", colour(), DataKey::Required},
                                {"fog", colour(), DataKey::Required},
                                {"fogStart", DataRule::number(0, 5000), DataKey::Required},
                                {"fogEnd", DataRule::positive(5000), DataKey::Required},
                                {"ground", colour(), DataKey::Required},
                                {"foliage", colour(), DataKey::Required},
                                {"groundTexture", texture()},
                                {"foliageTexture", texture()},
                                {"plants", DataRule::oneOf({"trees", "cacti"})},
                                {"flatRoofs", DataRule::boolean()},
                                {"rocks", DataRule::integer(0, 50)},
                                {"edgeTop", DataRule::oneOf({"fence", "rail", "none"})},
                                {"materials", materials()},
                            })
               .also([](const json& j) -> std::string {
                 // Strictly below: a fog that starts and ends at 60 is refused, as it would have
                 // no depth to fade over.
                 return j["fogStart"].get<double>() < j["fogEnd"].get<double>()
                            ? ""
                            : "fogStart must be below fogEnd";
               }),
           3, 3),
       DataKey::Required},
      {"materials", materials()},
  });
  return rules;
}

namespace {

using Fault = std::optional<DataFileError>;

// The world's box, its boundary and the roads' measures.
Fault readWorld(const std::filesystem::path& file, const json& root, TownData& town) {
  // Indexing a const json with a key it lacks is undefined behaviour. That is harmless for
  // "world", which the rules require, but the optional "bank", "height", "roads" and "dash" are
  // tested with contains() first.
  const json& world = root["world"];
  town.worldMin = toVec2(world["min"]);
  town.worldMax = toVec2(world["max"]);
  // The rules bound each corner by itself; their order is checked here, before the junctions are
  // tested against this box.
  if (town.worldMin.x >= town.worldMax.x || town.worldMin.y >= town.worldMax.y)
    return fault(file, "/world", "min must lie below max on both axes");
  // Passing the member itself as the fallback keeps TownData's own default when the key is absent:
  // without "wallHeight" the wall stays 2 m high.
  town.wallHeight = world.value("wallHeight", town.wallHeight);
  town.outerGround = world.value("outerGround", town.outerGround);
  town.recoverBelow = world.value("recoverBelow", town.recoverBelow);
  if (world.contains("bank")) {
    const json& bank = world["bank"];
    town.bankWidth = bank.value("width", town.bankWidth);
    if (bank.contains("height")) {
      town.bankLow = bank["height"][0].get<float>();
      town.bankHigh = bank["height"][1].get<float>();
      // Equal heights are allowed and give a crest of constant height.
      if (town.bankLow > town.bankHigh)
        return fault(file, "/world/bank/height", "the low crest must not lie above the high");
    }
  }
  // Leaves the default road measures in place. Whatever is read after this point is skipped when
  // the file has no "roads", so reading of other sections belongs above it.
  if (!root.contains("roads")) return std::nullopt;
  const json& roads = root["roads"];
  town.roadWidth = roads.value("width", town.roadWidth);
  town.pavement = roads.value("pavement", town.pavement);
  town.kerbHeight = roads.value("kerbHeight", town.kerbHeight);
  if (roads.contains("dash")) {
    town.dashLength = roads["dash"][0].get<float>();
    town.dashGap = roads["dash"][1].get<float>();
  }
  town.zebraStripes = roads.value("zebraStripes", town.zebraStripes);
  return std::nullopt;
}

// The junctions by name, and the streets between them.
class StreetReader {
 public:
  // Keeps references, so the path and the town must outlive the reader. Call junctions(), then
  // streets(), then traffic(): each looks up what the earlier ones stored.
  StreetReader(const std::filesystem::path& file, TownData& town) : file_(file), town_(town) {}

  Fault junctions(const json& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      TownJunction j{list[i]["name"].get<std::string>(), toVec2(list[i]["at"])};
      std::string path = "/junctions/" + std::to_string(i);
      // emplace() refuses a name already present, which is how duplicates are found. The list
      // position can serve as the index into town_.junctions because each accepted entry is
      // appended below and a fault ends the load, so the two never drift apart.
      if (!byName_.emplace(j.name, static_cast<int>(i)).second)
        return fault(file_, path + "/name", "junction \"" + j.name + "\" is named twice");
      Vec2 p = j.at;
      // A junction exactly on the world's edge counts as outside.
      if (p.x <= town_.worldMin.x || p.x >= town_.worldMax.x || p.y <= town_.worldMin.y ||
          p.y >= town_.worldMax.y)
        return fault(file_, path + "/at", "lies outside the world");
      town_.junctions.push_back(std::move(j));
    }
    return std::nullopt;
  }

  // Looks a name up for both streets and traffic loops; `index` is written only when the name is
  // found.
  Fault junction(const json& name, const std::string& path, int& index) const {
    auto it = byName_.find(name.get<std::string>());
    if (it == byName_.end())
      return fault(file_, path, "no junction named \"" + name.get<std::string>() + "\"");
    index = it->second;
    return std::nullopt;
  }

  Fault streets(const json& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string path = "/streets/" + std::to_string(i);
      TownStreet s;
      if (auto e = junction(list[i][0], path + "/0", s.from)) return e;
      if (auto e = junction(list[i][1], path + "/1", s.to)) return e;
      Vec2 a = town_.junctionAt(s.from), b = town_.junctionAt(s.to);
      // The comparison is exact, so z values of 10 and 10.01 do not line up. Requiring the other
      // axis to differ also rejects a street from a junction to itself.
      bool alongX = a.y == b.y && a.x != b.x;
      bool alongZ = a.x == b.x && a.y != b.y;
      if (!alongX && !alongZ)
        return fault(file_, path, "a street runs along X or Z between two places");
      // Each end takes up half a road and one pavement. With the defaults that is 12 + 2 * 3.5 =
      // 19 m in total, so junctions 19 m apart are refused and anything longer leaves some street
      // between them. The measures must already have been read by readWorld().
      if (glm::length(b - a) <= town_.roadWidth + 2 * town_.pavement)
        return fault(file_, path, "the junctions are too close for a street between them");
      town_.streets.push_back(s);
    }
    return std::nullopt;
  }

  // A leg of a traffic loop runs straight along X or Z and may pass through junctions:
  // every stretch between consecutive junctions on it must be a street.
  bool legOnStreets(int a, int b) const {
    Vec2 pa = town_.junctionAt(a), pb = town_.junctionAt(b);
    // Refuses a leg with no length, which also keeps normalize() below from dividing by zero, and
    // a diagonal one.
    if (pa == pb || (pa.x != pb.x && pa.y != pb.y)) return false;
    Vec2 dir = glm::normalize(pb - pa);
    float length = glm::length(pb - pa);
    std::vector<std::pair<float, int>> stops;
    for (std::size_t j = 0; j < town_.junctions.size(); ++j) {
      // `t` is how far along the leg the junction lies; what remains of `d` after removing that
      // part is its distance off the line, with 1 cm allowed for rounding.
      Vec2 d = town_.junctions[j].at - pa;
      float t = glm::dot(d, dir);
      if (t >= 0 && t <= length && glm::length(d - dir * t) < 0.01f)
        stops.emplace_back(t, static_cast<int>(j));
    }
    // Pairs sort by distance first, which puts the stops in driving order. For a leg from x = 0 to
    // x = 100 with a junction at x = 40, the stops are 0, 40 and 100, so streets 0 to 40 and 40 to
    // 100 must both exist; one street straight from 0 to 100 does not satisfy the check.
    std::sort(stops.begin(), stops.end());
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
      if (!streetBetween(stops[k].second, stops[k + 1].second)) return false;
    }
    return true;
  }

  Fault traffic(const json& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string path = "/traffic/" + std::to_string(i) + "/loop";
      TownTrafficLoop loop;
      loop.cars = list[i].value("cars", loop.cars);
      loop.lane = list[i].value("lane", loop.lane);
      const json& names = list[i]["loop"];
      // Names are resolved for the whole loop before its legs are tested, since the last leg needs
      // the first junction.
      for (std::size_t k = 0; k < names.size(); ++k) {
        int index = 0;
        if (auto e = junction(names[k], path + "/" + std::to_string(k), index)) return e;
        loop.junctions.push_back(index);
      }
      for (std::size_t k = 0; k < loop.junctions.size(); ++k) {
        // The modulo closes the loop: with three junctions, k = 2 pairs the last with the first. A
        // fault names the junction where the bad leg starts.
        int a = loop.junctions[k], b = loop.junctions[(k + 1) % loop.junctions.size()];
        if (!legOnStreets(a, b))
          return fault(file_, path + "/" + std::to_string(k), "the loop leaves the streets here");
      }
      town_.traffic.push_back(std::move(loop));
    }
    return std::nullopt;
  }

 private:
  // Streets have no direction, so a loop may follow one either way whichever end the file lists
  // first.
  bool streetBetween(int a, int b) const {
    for (const TownStreet& s : town_.streets) {
      if ((s.from == a && s.to == b) || (s.from == b && s.to == a)) return true;
    }
    return false;
  }

  const std::filesystem::path& file_;
  TownData& town_;
  // Junction name to its index in town_.junctions, the same index that streets and loops store.
  std::map<std::string, int> byName_;
};

// Blocks, landmarks, parked cars and walkers: read as they stand (the rules checked them).
void readPlaces(const json& root, TownData& town) {
  // An absent list leaves the vector empty. The braces fill TownArea by position, so they depend
  // on its members staying in the order min, max, kind.
  auto areas = [&](const char* key, std::vector<TownArea>& list) {
    if (!root.contains(key)) return;
    for (const json& a : root[key])
      list.push_back({toVec2(a["min"]), toVec2(a["max"]), a["kind"].get<std::string>()});
  };
  areas("blocks", town.blocks);
  areas("landmarks", town.landmarks);
  if (root.contains("parkedCars")) {
    // The fallback is written 0.0f because value() returns the type of its fallback; a plain 0
    // would cut a yaw of 22.5 down to 22.
    for (const json& c : root["parkedCars"])
      town.parkedCars.push_back({toVec2(c["at"]), c.value("yaw", 0.0f)});
  }
  if (root.contains("walkers")) {
    for (const json& w : root["walkers"]) {
      TownWalker walker{w["look"].get<std::string>(), {}};
      for (const json& p : w["loop"])
        walker.loop.push_back(toVec2(p));
      town.walkers.push_back(std::move(walker));
    }
  }
}

std::map<std::string, TownMaterial> readMaterials(const json& list) {
  std::map<std::string, TownMaterial> out;
  for (const auto& [name, m] : list.items()) {
    TownMaterial material;
    // Left unset when absent, so that "no change of colour" stays distinct from black.
    if (m.contains("color")) material.color = toColor(m["color"]);
    material.texture = m.value("texture", "");
    out[name] = material;
  }
  return out;
}

// Required keys are indexed directly; optional ones fall back to TownMode's defaults, so a mode
// that names no plants gets "trees".
TownMode readMode(const json& m) {
  TownMode mode;
  mode.name = m["name"].get<std::string>();
  mode.skyTop = toColor(m["skyTop"]);
  mode.skyHorizon = toColor(m["skyHorizon"]);
  mode.light = toColor(m["light"]);
  mode.fog = toColor(m["fog"]);
  mode.ground = toColor(m["ground"]);
  mode.foliage = toColor(m["foliage"]);
  mode.fogStart = m["fogStart"].get<float>();
  mode.fogEnd = m["fogEnd"].get<float>();
  mode.groundTexture = m.value("groundTexture", "");
  mode.foliageTexture = m.value("foliageTexture", "");
  mode.plants = m.value("plants", mode.plants);
  mode.flatRoofs = m.value("flatRoofs", mode.flatRoofs);
  mode.rocks = m.value("rocks", mode.rocks);
  mode.edgeTop = m.value("edgeTop", mode.edgeTop);
  if (m.contains("materials")) mode.materials = readMaterials(m["materials"]);
  return mode;
}

}  // namespace

// Works on a local TownData and moves it to `out` as the last step, so an early return on a fault
// leaves the caller's town untouched. In each `if (auto e = ...)` a value means a fault, and the
// first one ends the load.
std::optional<DataFileError> loadTown(const std::filesystem::path& file, TownData& out) {
  json root;
  if (auto e = readJsonFile(file, townFileRules(), root)) return e;
  TownData town;
  if (auto e = readWorld(file, root, town)) return e;
  // Bound to the same `town` that readWorld() has just filled, so the reader sees the world box
  // and road measures and appends to it in place.
  StreetReader streets(file, town);
  if (auto e = streets.junctions(root["junctions"])) return e;
  if (auto e = streets.streets(root["streets"])) return e;
  readPlaces(root, town);
  if (root.contains("traffic")) {
    if (auto e = streets.traffic(root["traffic"])) return e;
  }
  // File order is kept, so the first entry is mode 1 and sits at index 0.
  for (const json& m : root["modes"])
    town.modes.push_back(readMode(m));
  if (root.contains("materials")) town.materials = readMaterials(root["materials"]);
  out = std::move(town);
  return std::nullopt;
}

}  // namespace ape
