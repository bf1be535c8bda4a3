#pragma once
// VehicleModelData: how each player vehicle looks, as data/vehicle_models.json describes
// it: the parts of its body (boxes, sloped boxes, cylinders and spheres, each in a colour
// group), its wheels, the sticker surfaces and their designs, the ape crew in the cab, and
// where a police light bar sits on the roof. Coordinates are metres in the vehicle's own
// frame: origin at the centre of its body box (the physics collider), +Y up, +Z forward,
// +X to the right.
//
// Colour groups: "paint" is the vehicle's body colour and "accent" its cab colour (both
// from data/vehicles.json); "glass" is see-through; "headlamp", "brake" and "reverse" are
// lamps that glow; every other group names a colour of the file's palette (or the
// model's own palette).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

class CharacterLooks;
class DataRule;
struct VehicleData;

struct ModelPart {
  enum class Shape { Box, Cylinder, Sphere };
  Shape shape = Shape::Box;
  std::string group;
  Vec3 size{1.0f};       // box: width, height, length; cylinder and sphere: their extents
  Vec3 at{0.0f};         // centre
  Vec3 turn{0.0f};       // Euler angles, degrees
  bool mirror = false;   // a second copy mirrored to the other side (x negated)
  float slopeFront = 0;  // box: the top face pulled back from the front by this much, m
  float slopeBack = 0;   // box: the top face pulled forward from the back, m
  float narrow = 0;      // box: the top face pulled in from either side, m
  char axis = 'y';       // cylinder: the axis it runs along
  int segments = 12;     // cylinder and sphere: facets round
};

// How a lamp group looks dark and lit, and the small light it casts while lit.
struct LampLook {
  Color off{0.3f, 0.3f, 0.3f, 1};
  Color on{3, 3, 3, 1};              // over-bright, so the lamp reads as lit under any sun
  Color light{0.1f, 0.1f, 0.1f, 1};  // the point light's colour (the controller scales it)
  float range = 1.0f;                // metres
};

struct CrewSeat {
  std::string look;  // a look of data/characters.json
  Vec3 at{0.0f};     // between the feet
  float yaw = 0;     // degrees
  float scale = 1;
};

struct WheelLook {
  float width = 0.35f;      // tyre width, m (the radius is the physics wheel's)
  float rimRadius = 0.25f;  // m
  int spokes = 5;
  std::string rimGroup = "rim";
};

struct VehicleModelData {
  std::string vehicle;                   // the name of the vehicle in data/vehicles.json
  std::string kind;                      // what it is meant to be: "pickup", "box van", ...
  std::map<std::string, Color> palette;  // the file's palette with the model's own colours
  std::vector<ModelPart> parts;
  std::vector<ModelPart> stickerParts;  // on the body sides, drawn in the sticker design
  std::vector<Color> stickerDesigns;    // the sticker choices; the first is shown at start
  Vec3 roofLights{0, 2, 0};             // where a police light bar sits
  Vec3 cargo{0, 1.6f, -1.5f};           // the floor of the bed or box, where riders stand
  std::vector<CrewSeat> crew;
  WheelLook wheels;
  std::vector<float> extraAxles;  // z of wheel pairs that only roll (a hauler's third axle)
  float dentCell = 0.4f;          // m; paint and accent faces are split this fine for dents
};

struct VehicleModels {
  std::vector<VehicleModelData> models;
  std::map<std::string, LampLook> lamps;  // "headlamp", "brake", "reverse", "policeRed", ...
  std::vector<ModelPart> lightBar;        // police light bar, around the roof point
  float glassOpacity = 0.4f;

  // The model of the named vehicle, or nullptr.
  const VehicleModelData* find(const std::string& vehicle) const;
  // The look of a lamp group (a default one for a group the file does not name).
  LampLook lamp(const std::string& group) const;
};

// Reads the file; a fault names the file and the JSON path (see vehicleModelFileRules())
// and leaves `out` as it was.
std::optional<DataFileError> loadVehicleModels(const std::filesystem::path& file,
                                               VehicleModels& out);
// The first vehicle without a model, as a fault of `file`.
std::optional<DataFileError> checkEveryVehicleHasAModel(const std::filesystem::path& file,
                                                        const VehicleModels& models,
                                                        const std::vector<VehicleData>& vehicles);
// The first crew member whose look is not an ape of `looks`, as a fault of `file`.
std::optional<DataFileError> checkCrewLooks(const std::filesystem::path& file,
                                            const VehicleModels& models,
                                            const CharacterLooks& looks);
// The rules of data/vehicle_models.json, shared with --check-data.
const DataRule& vehicleModelFileRules();
// data/vehicle_models.json, read once per file (by path and change time); an unreadable file
// is logged and gives no models.
const VehicleModels& shippedVehicleModels();

}  // namespace ape
