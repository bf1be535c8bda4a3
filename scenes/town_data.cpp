/*
 * Reads the town file into a TownData and refuses it at the first fault, with the place in the
 * file and a reason. The work has two stages: a table of rules checks each value's type and range,
 * then loadTown checks what depends on several values, such as names that must match and loops
 * that must follow streets. The second stage reads values without testing their types, so it may
 * only run after the first has passed. Sections are read in order of need: the world, junctions,
 * streets, then traffic.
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

// Exactly two numbers, x and then z, in metres.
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

// The indexing is unchecked and relies on point() having accepted the value. The second number
// lands in y, which stands for world Z.
Vec2 toVec2(const json& j) {
  return {j[0].get<float>(), j[1].get<float>()};
}
// The file gives three channels; alpha is set to 1.
Color toColor(const json& j) {
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1};
}

// An axis-aligned rectangle with one of the given kinds. Blocks and landmarks share this rule and
// differ only in the kinds they allow.
DataRule area(std::initializer_list<const char*> kinds) {
  return DataRule::object({
                              {"min", point(), DataKey::Required},
                              {"max", point(), DataKey::Required},
                              {"kind", DataRule::oneOf(kinds), DataKey::Required},
                          })
      .also([](const json& j) -> std::string {
        // Equal values are refused too, so each area that passes has a width and a depth above
        // zero.
        if (j["min"][0].get<double>() >= j["max"][0].get<double>() ||
            j["min"][1].get<double>() >= j["max"][1].get<double>())
          return "min must lie below max on both axes";
        return "";
      });
}

// `path` names the faulty value by keys and indices, such as /streets/3/0 for the first junction
// of the fourth street.
DataFileError fault(const std::filesystem::path& file, std::string path, std::string message) {
  return DataFileError{file.string(), std::move(path), std::move(message)};
}

}  // namespace

// Built on the first call and shared after that. Some limits here carry code elsewhere: three
// junctions per traffic loop so that it encloses an area, two points per walker so that its first
// can be read, and exactly three modes to match the mission modes.
const DataRule& townFileRules() {
  static const DataRule rules = DataRule::object({
      {"world",
       DataRule::object({
           {"min", point(), DataKey::Required},
           {"max", point(), DataKey::Required},
           {"wallHeight", DataRule::positive(50)},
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
                            })
               .also([](const json& j) -> std::string {
                 // Equal distances are refused as well, so the fog has a range to grow over.
                 return j["fogStart"].get<double>() < j["fogEnd"].get<double>()
                            ? ""
                            : "fogStart must be below fogEnd";
               }),
           3, 3),
       DataKey::Required},
      {"materials", DataRule::map(DataRule::object({
                                      {"color", colour()},
                                      {"texture", texture()},
                                  }),
                                  [](const std::string& name) -> std::string {
                                    // A misspelt material name is reported here; otherwise its
                                    // entry would be stored and have no effect.
                                    return isTownMaterial(name) ? ""
                                                                : "is not a material of the town";
                                  })},
  });
  return rules;
}

// Fills a local TownData and hands it over at the end, so `out` is untouched when an error is
// returned. An empty result means success.
std::optional<DataFileError> loadTown(const std::filesystem::path& file, TownData& out) {
  json root;
  if (auto e = readJsonFile(file, townFileRules(), root)) return e;
  TownData town;
  const json& world = root["world"];
  town.worldMin = toVec2(world["min"]);
  town.worldMax = toVec2(world["max"]);
  // Checked here because the rule for "world" tests each corner alone and does not compare them.
  if (town.worldMin.x >= town.worldMax.x || town.worldMin.y >= town.worldMax.y)
    return fault(file, "/world", "min must lie below max on both axes");
  // The current value is passed as the default, so a key left out keeps what TownData starts with.
  // The same holds for the optional keys below.
  town.wallHeight = world.value("wallHeight", town.wallHeight);
  town.outerGround = world.value("outerGround", town.outerGround);
  town.recoverBelow = world.value("recoverBelow", town.recoverBelow);
  if (root.contains("roads")) {
    const json& roads = root["roads"];
    town.roadWidth = roads.value("width", town.roadWidth);
    town.pavement = roads.value("pavement", town.pavement);
    town.kerbHeight = roads.value("kerbHeight", town.kerbHeight);
    // Two values, dash first and gap second, so they are set together or not at all.
    if (roads.contains("dash")) {
      town.dashLength = roads["dash"][0].get<float>();
      town.dashGap = roads["dash"][1].get<float>();
    }
    town.zebraStripes = roads.value("zebraStripes", town.zebraStripes);
  }

  // Junction names are turned into indices into town.junctions here; streets and loops store only
  // the indices.
  std::map<std::string, int> byName;
  const json& junctions = root["junctions"];
  for (std::size_t i = 0; i < junctions.size(); ++i) {
    TownJunction j{junctions[i]["name"].get<std::string>(), toVec2(junctions[i]["at"])};
    // emplace does not replace an existing entry, and its false result reveals a name used before.
    if (!byName.emplace(j.name, static_cast<int>(i)).second)
      return fault(file, "/junctions/" + std::to_string(i) + "/name",
                   "junction \"" + j.name + "\" is named twice");
    Vec2 p = j.at;
    // A junction on the boundary itself counts as outside.
    if (p.x <= town.worldMin.x || p.x >= town.worldMax.x || p.y <= town.worldMin.y ||
        p.y >= town.worldMax.y)
      return fault(file, "/junctions/" + std::to_string(i) + "/at", "lies outside the world");
    town.junctions.push_back(std::move(j));
  }
  // Looks up a name and writes its index. An empty result means it was found; on an error `index`
  // keeps its old value. `path` is only used for the message.
  auto junction = [&](const json& name, const std::string& path, int& index) {
    auto it = byName.find(name.get<std::string>());
    if (it == byName.end()) {
      return std::optional<DataFileError>(
          fault(file, path, "no junction named \"" + name.get<std::string>() + "\""));
    }
    index = it->second;
    return std::optional<DataFileError>();
  };
  const json& streets = root["streets"];
  for (std::size_t i = 0; i < streets.size(); ++i) {
    std::string path = "/streets/" + std::to_string(i);
    TownStreet s;
    if (auto e = junction(streets[i][0], path + "/0", s.from)) return e;
    if (auto e = junction(streets[i][1], path + "/1", s.to)) return e;
    Vec2 a = town.junctionAt(s.from), b = town.junctionAt(s.to);
    // The comparison is exact, so both ends must have the very same coordinate in the file: z
    // values of 100 and 100.001 count as slanted. Two ends at one place fail both tests and are
    // refused too.
    bool alongX = a.y == b.y && a.x != b.x;
    bool alongZ = a.x == b.x && a.y != b.y;
    if (!alongX && !alongZ)
      return fault(file, path, "a street runs along X or Z between two places");
    // Each junction takes half the road and one pavement from the street's length. With a road of
    // 8 and pavements of 3, the places must be more than 14 m apart to leave anything between
    // them.
    if (glm::length(b - a) <= town.roadWidth + 2 * town.pavement)
      return fault(file, path, "the junctions are too close for a street between them");
    town.streets.push_back(s);
  }
  // Streets have no direction here: one from A to B also serves a loop that drives from B to A.
  auto streetBetween = [&](int a, int b) {
    for (const TownStreet& s : town.streets) {
      if ((s.from == a && s.to == b) || (s.from == b && s.to == a)) return true;
    }
    return false;
  };
  // A leg of a traffic loop runs straight along X or Z and may pass through junctions:
  // every stretch between consecutive junctions on it must be a street.
  auto legOnStreets = [&](int a, int b) {
    Vec2 pa = town.junctionAt(a), pb = town.junctionAt(b);
    // The ends must differ and share one coordinate. This also protects the normalize below, which
    // needs a length above zero.
    if (pa == pb || (pa.x != pb.x && pa.y != pb.y)) return false;
    Vec2 dir = glm::normalize(pb - pa);
    float length = glm::length(pb - pa);
    // The junctions on this leg, each with its distance from the start. One counts when it lies
    // between the ends and less than 1 cm off the line.
    std::vector<std::pair<float, int>> stops;
    for (std::size_t j = 0; j < town.junctions.size(); ++j) {
      Vec2 d = town.junctions[j].at - pa;
      float t = glm::dot(d, dir);
      if (t >= 0 && t <= length && glm::length(d - dir * t) < 0.01f)
        stops.emplace_back(t, static_cast<int>(j));
    }
    // Pairs sort by distance first, which puts the junctions in driving order.
    std::sort(stops.begin(), stops.end());
    // With A at 0, B at 50 and C at 100 on one line, the leg from A to C needs the streets A-B and
    // B-C. A single street from A to C would not do, because B lies on the way.
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
      if (!streetBetween(stops[k].second, stops[k + 1].second)) return false;
    }
    return true;
  };
  // A missing section leaves its list empty, which is valid: the town is then built without those
  // areas.
  auto areas = [&](const char* key, std::vector<TownArea>& list) {
    if (!root.contains(key)) return;
    for (const json& a : root[key])
      list.push_back({toVec2(a["min"]), toVec2(a["max"]), a["kind"].get<std::string>()});
  };
  areas("blocks", town.blocks);
  areas("landmarks", town.landmarks);
  if (root.contains("parkedCars")) {
    for (const json& c : root["parkedCars"])
      town.parkedCars.push_back({toVec2(c["at"]), c.value("yaw", 0.0f)});
  }
  if (root.contains("traffic")) {
    const json& traffic = root["traffic"];
    for (std::size_t i = 0; i < traffic.size(); ++i) {
      std::string path = "/traffic/" + std::to_string(i) + "/loop";
      TownTrafficLoop loop;
      loop.cars = traffic[i].value("cars", loop.cars);
      loop.lane = traffic[i].value("lane", loop.lane);
      const json& names = traffic[i]["loop"];
      // All names are resolved before any leg is checked, so an unknown name is reported ahead of
      // a leg that leaves the streets.
      for (std::size_t k = 0; k < names.size(); ++k) {
        int index = 0;
        if (auto e = junction(names[k], path + "/" + std::to_string(k), index)) return e;
        loop.junctions.push_back(index);
      }
      for (std::size_t k = 0; k < loop.junctions.size(); ++k) {
        // The remainder closes the loop: with four junctions, the leg from index 3 leads back to
        // index 0.
        int a = loop.junctions[k], b = loop.junctions[(k + 1) % loop.junctions.size()];
        // The path given is that of the junction where the bad leg starts.
        if (!legOnStreets(a, b))
          return fault(file, path + "/" + std::to_string(k), "the loop leaves the streets here");
      }
      town.traffic.push_back(std::move(loop));
    }
  }
  // Neither the look's name nor the places of the points are compared with anything else here;
  // only the rules have checked their form.
  if (root.contains("walkers")) {
    for (const json& w : root["walkers"]) {
      TownWalker walker{w["look"].get<std::string>(), {}};
      for (const json& p : w["loop"])
        walker.loop.push_back(toVec2(p));
      town.walkers.push_back(std::move(walker));
    }
  }
  // The order in the file matters: the first entry is mission mode 1, the second 2 and the third
  // 3.
  for (const json& m : root["modes"]) {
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
    // An empty name means the mode has no texture of its own, and textureOf in town_builder.cpp
    // then takes the one listed under the town's materials.
    mode.groundTexture = m.value("groundTexture", "");
    mode.foliageTexture = m.value("foliageTexture", "");
    town.modes.push_back(std::move(mode));
  }
  if (root.contains("materials")) {
    for (const auto& [name, m] : root["materials"].items()) {
      TownMaterial material;
      // Without a colour in the file, the material keeps the one TownMaterial starts with.
      if (m.contains("color")) material.color = toColor(m["color"]);
      material.texture = m.value("texture", "");
      town.materials[name] = material;
    }
  }
  // The only place where `out` is written, after the last check that can fail.
  out = std::move(town);
  return std::nullopt;
}

}  // namespace ape
