#pragma once
// TownData: the town of the gameplay scene as data/town.json describes it: the walled
// world, the road network (named junctions joined by straight streets along X or Z), the
// blocks between the streets with the kind of buildings they hold, parks, landmarks,
// parked cars, traffic loops, walkers' loops and the look of each mission mode.
// Ground coordinates are [x, z] pairs in metres; y is up and the road surface is y = 0.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

class DataRule;

struct TownJunction {
  std::string name;
  Vec2 at{0.0f};
};

struct TownStreet {
  int from = 0, to = 0;  // indices into TownData::junctions
};

struct TownArea {
  Vec2 min{0.0f}, max{0.0f};
  std::string kind;  // blocks: houses, shops, offices, warehouses, park; landmarks: depot,
                     // paintShop, carWash, lifter
  bool contains(Vec2 p, float margin = 0) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin &&
           p.y <= max.y + margin;
  }
  bool overlaps(const TownArea& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

struct TownParkedCar {
  Vec2 at{0.0f};
  float yaw = 0;  // degrees about +Y; 0 faces +Z
};

struct TownTrafficLoop {
  std::vector<int> junctions;  // visited in order, back to the first
  int cars = 1;
  float lane = 3;  // m from the street's centre line, towards the outside of the loop
};

struct TownWalker {
  std::string look;  // a look of data/characters.json
  std::vector<Vec2> loop;
};

// A change to one of the town's built-in materials (scenes/town_props.cpp names them):
// its colour, and the procedural detail map laid over it ("" or "plain" for none).
struct TownMaterial {
  std::optional<Color> color;
  std::string texture;
};

// The dressing of one mission mode: sky, sun, fog and the two switchable materials, the
// plants and roofs of the town, what stands on the boundary, and the mode's own colours
// and detail maps of the built-in materials.
struct TownMode {
  std::string name;
  Color skyTop, skyHorizon, light, fog, ground, foliage;
  float fogStart = 60, fogEnd = 300;  // m
  // Procedural detail of the ground and the foliage in this mode (see
  // platform/render/procedural_texture.h; "plain" for none); empty keeps the town's
  // "materials" entry.
  std::string groundTexture, foliageTexture;
  std::string plants = "trees";   // along the streets and in the parks: "trees" or "cacti"
  bool flatRoofs = false;         // houses with flat roofs and a parapet instead of gables
  int rocks = 0;                  // rocks on the boundary's bank and in the parks, per 100 m
  std::string edgeTop = "fence";  // on the boundary wall: "fence", "rail" (with lamps), "none"
  std::map<std::string, TownMaterial> materials;  // by material name, over the town's
};

struct TownData {
  Vec2 worldMin{-140, -110}, worldMax{140, 300};
  float wallHeight = 2;               // m, the retaining wall at the world's edge
  float bankWidth = 14;               // m, the slope rising behind the wall
  float bankLow = 4, bankHigh = 7;    // m, the range of the bank's crest height
  float outerGround = 900;            // m, side of the ground drawn beyond the wall (no collider)
  float recoverBelow = -3;            // m, a vehicle below this height is put back on a road
  float roadWidth = 12;               // m, kerb to kerb
  float pavement = 3.5f;              // m, kerb included
  float kerbHeight = 0.15f;           // m
  float dashLength = 3, dashGap = 6;  // m, centre-line dashes
  int zebraStripes = 6;
  std::vector<TownJunction> junctions;
  std::vector<TownStreet> streets;
  std::vector<TownArea> blocks;
  std::vector<TownArea> landmarks;
  std::vector<TownParkedCar> parkedCars;
  std::vector<TownTrafficLoop> traffic;
  std::vector<TownWalker> walkers;
  std::vector<TownMode> modes;                    // three: modes 1, 2 and 3
  std::map<std::string, TownMaterial> materials;  // by material name

  Vec2 junctionAt(int index) const { return junctions[static_cast<std::size_t>(index)].at; }
};

// The rules every town file must meet (shared by the loader and --check-data).
const DataRule& townFileRules();

// Reads and checks `file`; on a fault `out` is left as it was. Beyond the rules, streets
// must join two known junctions along X or Z, traffic loops must follow streets, and
// there must be three modes.
std::optional<DataFileError> loadTown(const std::filesystem::path& file, TownData& out);

}  // namespace ape
