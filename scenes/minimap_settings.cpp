/*
 * Turns the minimap's JSON file into MinimapSettings in two stages: a rule table checks the
 * document's shape and ranges, then the loader copies the keys that are present over the defaults.
 * The copying does no checks of its own, so a key read there needs a matching rule. One list of
 * colour names feeds both stages.
 */
#include "scenes/minimap_settings.h"

#include <nlohmann/json.hpp>

#include "platform/device/data_rules.h"

namespace ape {
namespace {

using nlohmann::json;

// A name added here is accepted in the file and read by the loader, so colourOf must know it too:
// the loader writes through the pointer it returns without testing for null.
const char* const kColours[] = {"background", "frame", "route",  "point",
                                "street",     "park",  "target", "truck"};

Color* colourOf(MinimapSettings& s, const std::string& key) {
  if (key == "background") return &s.background;
  if (key == "frame") return &s.frame;
  if (key == "street") return &s.street;
  if (key == "park") return &s.park;
  if (key == "route") return &s.route;
  if (key == "point") return &s.point;
  if (key == "target") return &s.target;
  if (key == "truck") return &s.truck;
  return nullptr;
}

}  // namespace

const DataRule& minimapFileRules() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const DataRule rules = [] {
    // Exactly four numbers from 0 to 1; a colour without its alpha is a fault.
    DataRule colour = DataRule::list(DataRule::number(0, 1), 4, 4);
    std::vector<DataKey> keys = {
        {"comment", DataRule::text()},
        {"enabled", DataRule::boolean()},
        {"corner", DataRule::oneOf({"topRight", "topLeft", "bottomRight", "bottomLeft"})},
        {"margin", DataRule::list(DataRule::number(0, 2000), 2, 2)},
        {"size", DataRule::list(DataRule::number(40, 1000), 2, 2)},
        {"metresAcross", DataRule::number(20, 5000)},
        {"routeWidth", DataRule::number(1, 40)},
        {"streetWidthMin", DataRule::number(1, 40)},
        {"markerSize", DataRule::number(4, 100)},
    };
    for (const char* c : kColours)
      keys.push_back({c, colour});
    return DataRule::object(std::move(keys));
  }();
  return rules;
}

std::optional<DataFileError> loadMinimapSettings(const std::filesystem::path& file,
                                                 MinimapSettings& out) {
  json root;
  // Must come before the reads below, which index lists and convert values on the strength of
  // these rules.
  if (auto e = readJsonFile(file, minimapFileRules(), root)) return e;
  MinimapSettings s;
  s.enabled = root.value("enabled", s.enabled);
  if (root.contains("corner")) {
    std::string corner = root["corner"].get<std::string>();
    // The rules admit four names, so the last branch is reached by "topRight" alone.
    s.corner = corner == "topLeft"       ? MinimapSettings::Corner::TopLeft
               : corner == "bottomRight" ? MinimapSettings::Corner::BottomRight
               : corner == "bottomLeft"  ? MinimapSettings::Corner::BottomLeft
                                         : MinimapSettings::Corner::TopRight;
  }
  // Both numbers are replaced together or not at all, as the rule demands a list of exactly two.
  auto pair = [&](const char* key, Vec2& v) {
    if (root.contains(key)) v = {root[key][0].get<float>(), root[key][1].get<float>()};
  };
  pair("margin", s.margin);
  pair("size", s.size);
  s.metresAcross = root.value("metresAcross", s.metresAcross);
  s.routeWidth = root.value("routeWidth", s.routeWidth);
  s.streetWidthMin = root.value("streetWidthMin", s.streetWidthMin);
  s.markerSize = root.value("markerSize", s.markerSize);
  for (const char* key : kColours) {
    if (!root.contains(key)) continue;
    const json& c = root[key];
    *colourOf(s, key) = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                         c[3].get<float>()};
  }
  out = s;
  return std::nullopt;
}

}  // namespace ape
