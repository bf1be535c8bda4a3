#pragma once
// MinimapSettings: the look and place of the gameplay HUD's minimap, from
// data/minimap.json. Every key is optional; a missing one keeps the default below.
//
//   "enabled"       show the map at all
//   "corner"        "topRight", "topLeft", "bottomRight" or "bottomLeft" of the screen
//   "margin"        [x, y] canvas units from that corner to the map's edges (the house
//                   banner's strip is added on its own edge)
//   "size"          [width, height] of the map, canvas units (1920x1080 reference)
//   "metresAcross"  metres of the town shown across the map's width; the view follows the
//                   truck and stops at the world's edge, or shows all of a smaller town
//   "routeWidth", "streetWidthMin", "markerSize"   canvas units
//   colours         [r, g, b, a], each 0 to 1: "background", "frame", "street", "park",
//                   "route", "point", "target", "truck"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

class DataRule;

struct MinimapSettings {
  enum class Corner { TopRight, TopLeft, BottomRight, BottomLeft };

  bool enabled = true;
  Corner corner = Corner::TopRight;
  Vec2 margin{40.0f, 270.0f};  // canvas units from the corner
  Vec2 size{280.0f, 280.0f};   // canvas units
  float metresAcross = 420.0f;
  float routeWidth = 5.0f;      // canvas units
  float streetWidthMin = 4.0f;  // canvas units: streets never drawn thinner
  float markerSize = 24.0f;     // canvas units: truck and target
  Color background{0.1f, 0.12f, 0.1f, 0.82f};
  Color frame{1.0f, 1.0f, 1.0f, 0.55f};
  Color street{0.78f, 0.78f, 0.76f, 0.95f};
  Color park{0.3f, 0.55f, 0.28f, 0.9f};
  Color route{0.25f, 0.65f, 1.0f, 0.95f};
  Color point{0.3f, 0.75f, 1.0f, 1.0f};
  Color target{1.0f, 0.82f, 0.1f, 1.0f};
  Color truck{1.0f, 0.35f, 0.15f, 1.0f};
};

// The rules of data/minimap.json (shared by the loader and --check-data).
const DataRule& minimapFileRules();

// Reads and checks `file`; on a fault `out` is left as it was.
std::optional<DataFileError> loadMinimapSettings(const std::filesystem::path& file,
                                                 MinimapSettings& out);

}  // namespace ape
