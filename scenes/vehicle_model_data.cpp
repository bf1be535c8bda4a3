/*
 * Turns the vehicle model JSON into plain structs and answers lookups on them. A load has two
 * stages: the rule tree settles types, ranges and required keys, then the conversion code reads
 * values on the strength of that and tests what needs the whole file, such as repeated vehicles
 * and unknown colour groups. The result is built in a local object and moved to the caller at the
 * very end, so a failed load changes nothing there. Checks against the vehicle and character data
 * run separately on a loaded set. The shipped file sits in a function-local cache.
 */
#include "scenes/vehicle_model_data.h"

#include <nlohmann/json.hpp>
#include <set>

#include "actors/character_looks.h"
#include "platform/core/log.h"
#include "platform/device/data_rules.h"
#include "scenes/content.h"
#include "scenes/vehicle_data.h"

namespace ape {
namespace {

using nlohmann::json;

// Groups with a fixed meaning; every other group must be a palette colour.
const char* const kFixedGroups[] = {"paint", "accent",  "glass",     "headlamp",
                                    "brake", "reverse", "policeRed", "policeBlue"};

// Counts on the rules having proved an array of three numbers: indexing a const json array past
// its end is undefined, not an exception.
Vec3 toVec3(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
// Colours in the file have three channels, so alpha is fixed at 1.
Color toColor(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1};
}

// Channels run from 0 to 1. A lamp's "on" colour has its own rule because it may go above 1.
DataRule colour() {
  return DataRule::vec3(0, 1);
}

// Shared by body parts, sticker parts and the light bar. The closing check compares keys with each
// other, which no single key's rule can do, and it applies to every shape, not just boxes.
DataRule partRule() {
  return DataRule::object(
             {
                 {"shape", DataRule::oneOf({"box", "cylinder", "sphere"}), DataKey::Required},
                 {"group", DataRule::text(), DataKey::Required},
                 {"size", DataRule::positiveVec3(20), DataKey::Required},
                 {"at", DataRule::vec3(-20, 20), DataKey::Required},
                 {"turn", DataRule::vec3(-360, 360)},
                 {"mirror", DataRule::boolean()},
                 {"slopeFront", DataRule::number(0, 20)},
                 {"slopeBack", DataRule::number(0, 20)},
                 {"narrow", DataRule::number(0, 10)},
                 {"axis", DataRule::oneOf({"x", "y", "z"})},
                 {"segments", DataRule::integer(3, 48)},
             })
      .also([](const json& p) -> std::string {
        // A top face pulled past itself would turn the part inside out.
        const json& size = p["size"];
        // A missing slope counts as 0. Equality is refused too: on a length of 4, slopes of 2.5
        // and 1.5 would leave a top face of no length.
        if (p.value("slopeFront", 0.0) + p.value("slopeBack", 0.0) >= size[2].get<double>())
          return "slopeFront and slopeBack together must be less than the length (size[2])";
        // Doubled because both sides move in: a width of 2 with narrow 0.9 leaves a top 0.2 wide,
        // while narrow 1 leaves nothing and is refused.
        if (2 * p.value("narrow", 0.0) >= size[0].get<double>())
          return "narrow must be less than half the width (size[0])";
        // An empty text means the part passes.
        return "";
      });
}

// Only the vehicle name and the parts are required; other keys fall back to the defaults in
// VehicleModelData. A "stickers" block must bring both designs and parts, at least one of each, so
// a loaded model has both or neither.
DataRule modelRule() {
  return DataRule::object({
      {"vehicle", DataRule::text(), DataKey::Required},
      {"kind", DataRule::text()},
      {"palette", DataRule::map(colour())},
      {"parts", DataRule::list(partRule(), 1), DataKey::Required},
      {"stickers", DataRule::object({
                       {"designs", DataRule::list(colour(), 1), DataKey::Required},
                       {"parts", DataRule::list(partRule(), 1), DataKey::Required},
                   })},
      {"roofLights", DataRule::vec3(-20, 20)},
      {"cargo", DataRule::vec3(-20, 20)},
      {"crew", DataRule::list(DataRule::object({
                   {"look", DataRule::text(), DataKey::Required},
                   {"at", DataRule::vec3(-20, 20), DataKey::Required},
                   {"yaw", DataRule::number(-360, 360)},
                   {"scale", DataRule::number(0.2, 3)},
               }))},
      {"wheels", DataRule::object({
                     {"width", DataRule::positive(2)},
                     {"rimRadius", DataRule::positive(1)},
                     {"spokes", DataRule::integer(0, 12)},
                     {"rimGroup", DataRule::text()},
                 })},
      {"extraAxles", DataRule::list(DataRule::number(-10, 10))},
      {"dentCell", DataRule::number(0.1, 2)},
  });
}

// Expects JSON that has passed partRule(). Optional keys that are absent end up with the defaults
// of ModelPart.
ModelPart toPart(const json& p) {
  ModelPart part;
  const std::string shape = p["shape"].get<std::string>();
  // Box needs no test of its own, since the rule admits just these three names.
  part.shape = shape == "cylinder" ? ModelPart::Shape::Cylinder
               : shape == "sphere" ? ModelPart::Shape::Sphere
                                   : ModelPart::Shape::Box;
  part.group = p["group"].get<std::string>();
  part.size = toVec3(p["size"]);
  part.at = toVec3(p["at"]);
  if (p.contains("turn")) part.turn = toVec3(p["turn"]);
  part.mirror = p.value("mirror", false);
  part.slopeFront = p.value("slopeFront", 0.0f);
  part.slopeBack = p.value("slopeBack", 0.0f);
  part.narrow = p.value("narrow", 0.0f);
  // The rule admits one-letter names only, so the first character is the whole value.
  part.axis = p.value("axis", std::string("y"))[0];
  // Passing the field itself as the fallback keeps the default facet count in one place, the
  // struct.
  part.segments = p.value("segments", part.segments);
  return part;
}

// Keeps the file's order, so an index into the result is also the index in the JSON list;
// checkGroups() builds its error paths on that.
std::vector<ModelPart> toParts(const json& list) {
  std::vector<ModelPart> parts;
  for (const json& p : list)
    parts.push_back(toPart(p));
  return parts;
}

// The first part whose group is neither a fixed group nor a colour of `palette`.
std::optional<DataFileError> checkGroups(const std::string& file, const std::string& path,
                                         const std::vector<ModelPart>& parts,
                                         const std::map<std::string, Color>& palette) {
  // One list serves both the membership test and the spelling hint, so a hint can name a fixed
  // group or a palette colour.
  std::vector<std::string> known(std::begin(kFixedGroups), std::end(kFixedGroups));
  for (const auto& [name, c] : palette)
    known.push_back(name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& g = parts[i].group;
    if (std::find(known.begin(), known.end(), g) != known.end()) continue;
    std::string hint = closestKey(g, known);
    // With `path` "/models/2/parts" and the first part at fault, the error points at
    // "/models/2/parts/0/group".
    return DataFileError{file, path + "/" + std::to_string(i) + "/group",
                         "\"" + g + "\" is no colour group" +
                             (hint.empty() ? "" : "; did you mean \"" + hint + "\"?")};
  }
  return std::nullopt;
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const DataRule& vehicleModelFileRules() {
  static const DataRule rules = DataRule::object({
      {"_comment", DataRule::text(true)},
      {"palette", DataRule::map(colour())},
      {"glassOpacity", DataRule::number(0.05, 1)},
      {"lamps", DataRule::map(DataRule::object({
                    {"off", colour()},
                    {"on", DataRule::vec3(0, 10)},  // above 1: brighter than any lit surface
                    {"light", colour()},
                    {"range", DataRule::positive(10)},
                }))},
      {"lightBar", DataRule::list(partRule(), 1)},
      {"models", DataRule::list(modelRule(), 1), DataKey::Required},
  });
  return rules;
}

// Matches the exact name, in file order. The pointer leads into `models`, so it is good only until
// that vector is changed or replaced.
const VehicleModelData* VehicleModels::find(const std::string& vehicle) const {
  for (const VehicleModelData& m : models) {
    if (m.vehicle == vehicle) return &m;
  }
  return nullptr;
}

// Looks up with find() and returns a copy, so asking for an unknown group adds nothing to the map.
LampLook VehicleModels::lamp(const std::string& group) const {
  auto it = lamps.find(group);
  return it != lamps.end() ? it->second : LampLook{};
}

std::optional<DataFileError> loadVehicleModels(const std::filesystem::path& file,
                                               VehicleModels& out) {
  json root;
  // Must come first: everything below indexes and converts without testing types again.
  if (auto e = readJsonFile(file, vehicleModelFileRules(), root)) return e;
  const std::string name = file.string();
  VehicleModels result;
  std::map<std::string, Color> palette;
  if (root.contains("palette")) {
    for (const auto& [key, c] : root["palette"].items())
      palette[key] = toColor(c);
  }
  // The struct's own value is the fallback, here and in the similar reads below, so defaults are
  // not repeated in the loader.
  result.glassOpacity = root.value("glassOpacity", result.glassOpacity);
  if (root.contains("lamps")) {
    for (const auto& [key, l] : root["lamps"].items()) {
      // Starts from the default look, so a lamp entry may give just some of its keys.
      LampLook look;
      if (l.contains("off")) look.off = toColor(l["off"]);
      if (l.contains("on")) look.on = toColor(l["on"]);
      if (l.contains("light")) look.light = toColor(l["light"]);
      look.range = l.value("range", look.range);
      result.lamps[key] = look;
    }
  }
  if (root.contains("lightBar")) {
    result.lightBar = toParts(root["lightBar"]);
    // The light bar belongs to no single model, so its groups are checked against the file's
    // palette alone; a colour defined inside one model is not accepted here.
    if (auto e = checkGroups(name, "/lightBar", result.lightBar, palette)) return e;
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < root["models"].size(); ++i) {
    const json& m = root["models"][i];
    const std::string path = "/models/" + std::to_string(i);
    VehicleModelData d;
    d.vehicle = m["vehicle"].get<std::string>();
    // insert() reports false in `second` for a name already seen. find() stops at the first match,
    // so a second model of the same vehicle could never be reached.
    if (!seen.insert(d.vehicle).second)
      return DataFileError{name, path + "/vehicle", "a second model of \"" + d.vehicle + "\""};
    d.kind = m.value("kind", std::string());
    // Start with the file's colours and lay the model's own over them: the same name replaces the
    // shared colour for this model only. This has to be finished before the group checks below,
    // which use the merged palette.
    d.palette = palette;
    if (m.contains("palette")) {
      for (const auto& [key, c] : m["palette"].items())
        d.palette[key] = toColor(c);
    }
    d.parts = toParts(m["parts"]);
    if (auto e = checkGroups(name, path + "/parts", d.parts, d.palette)) return e;
    if (m.contains("stickers")) {
      for (const json& c : m["stickers"]["designs"])
        d.stickerDesigns.push_back(toColor(c));
      // Sticker parts are drawn in the chosen design's colour, so their groups are not checked
      // against the palette.
      d.stickerParts = toParts(m["stickers"]["parts"]);
    }
    if (m.contains("roofLights")) d.roofLights = toVec3(m["roofLights"]);
    if (m.contains("cargo")) d.cargo = toVec3(m["cargo"]);
    if (m.contains("crew")) {
      for (const json& c : m["crew"]) {
        CrewSeat seat;
        seat.look = c["look"].get<std::string>();
        seat.at = toVec3(c["at"]);
        seat.yaw = c.value("yaw", seat.yaw);
        seat.scale = c.value("scale", seat.scale);
        d.crew.push_back(seat);
      }
    }
    if (m.contains("wheels")) {
      const json& w = m["wheels"];
      d.wheels.width = w.value("width", d.wheels.width);
      d.wheels.rimRadius = w.value("rimRadius", d.wheels.rimRadius);
      d.wheels.spokes = w.value("spokes", d.wheels.spokes);
      d.wheels.rimGroup = w.value("rimGroup", d.wheels.rimGroup);
      // Wraps the rim's group in a one-part list so that checkGroups() can test it and offer the
      // same spelling hint.
      std::vector<ModelPart> rim(1);
      rim[0].group = d.wheels.rimGroup;
      if (auto e = checkGroups(name, path + "/wheels/rimGroup", rim, d.palette)) {
        // checkGroups() would report ".../rimGroup/0/group", a place that does not exist in the
        // file, so the path is put right.
        e->path = path + "/wheels/rimGroup";
        return e;
      }
    }
    if (m.contains("extraAxles")) {
      for (const json& z : m["extraAxles"])
        d.extraAxles.push_back(z.get<float>());
    }
    d.dentCell = m.value("dentCell", d.dentCell);
    result.models.push_back(std::move(d));
  }
  // Reached only when every model has passed, which is what keeps `out` unchanged on a fault.
  out = std::move(result);
  return std::nullopt;
}

// Works in one direction: a model whose vehicle is not in `vehicles` is no fault here.
std::optional<DataFileError> checkEveryVehicleHasAModel(const std::filesystem::path& file,
                                                        const VehicleModels& models,
                                                        const std::vector<VehicleData>& vehicles) {
  for (const VehicleData& v : vehicles) {
    if (models.find(v.name) == nullptr)
      return DataFileError{file.string(), "/models", "no model of vehicle \"" + v.name + "\""};
  }
  return std::nullopt;
}

std::optional<DataFileError> checkCrewLooks(const std::filesystem::path& file,
                                            const VehicleModels& models,
                                            const CharacterLooks& looks) {
  for (std::size_t m = 0; m < models.models.size(); ++m) {
    const auto& crew = models.models[m].crew;
    for (std::size_t i = 0; i < crew.size(); ++i) {
      const CharacterLook* look = looks.find(crew[i].look);
      // The look must exist and also be of kind "ape"; another kind of character is refused just
      // like an unknown name.
      if (look != nullptr && look->kind == "ape") continue;
      return DataFileError{file.string(),
                           "/models/" + std::to_string(m) + "/crew/" + std::to_string(i) + "/look",
                           "\"" + crew[i].look + "\" is no ape of characters.json"};
    }
  }
  return std::nullopt;
}

// The reference stays valid, but a later call may refill the cache when the file has changed, so
// pointers from find() should not be kept across calls.
const VehicleModels& shippedVehicleModels() {
  struct Cache {
    std::filesystem::path file;
    std::filesystem::file_time_type stamp;
    VehicleModels models;
  };
  static Cache cache;
  static bool loaded = false;
  std::filesystem::path file = Content::file("vehicle_models.json");
  std::error_code ec;
  // The error_code form does not throw. For a missing file it yields the minimum time, a steady
  // value that still compares equal on the next call.
  auto stamp = std::filesystem::last_write_time(file, ec);
  if (!loaded || cache.file != file || cache.stamp != stamp) {
    // The path and time are recorded before loading, with no models. A broken file is therefore
    // logged once, not on every call, and is tried again when its change time moves.
    cache = Cache{file, stamp, {}};
    loaded = true;
    if (auto e = loadVehicleModels(file, cache.models))
      Log::error(e->text(), "; vehicles are drawn as plain boxes");
  }
  return cache.models;
}

}  // namespace ape
