#pragma once
// VehicleModel: builds the look of a player vehicle from its model in
// data/vehicle_models.json under a given object: the body's parts gathered into one mesh
// per colour group, four wheels (tyre and rim) where the physics puts them, rolling extra
// axles, glowing lamps with their small lights, the sticker surfaces, the ape crew in the
// cab and, for police vehicles, the light bar on the roof. The same model serves the
// drivable truck and the menu's display stage.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/vehicle_data.h"
#include "scenes/vehicle_model_data.h"

namespace ape {

struct VehicleModel {
  GameObject* root = nullptr;
  std::map<std::string, MeshRenderer*> groups;  // the body: one renderer per colour group
  MeshRenderer* paint = nullptr;                // every painted panel, in one mesh
  std::vector<MeshFilter*> dentable;            // the paint and accent meshes
  MeshRenderer* stickers = nullptr;             // the sticker surfaces of both sides
  std::vector<MaterialRef> stickerDesigns;
  std::array<Transform*, 4> wheels{};     // right front, left front, right back, left back
  std::vector<Transform*> rollingWheels;  // the extra axles' wheels
  std::vector<Light*> brakeLights, reverseLights;
  std::vector<Light*> redLights, blueLights;  // the police light bar's
  GameObject* lightBar = nullptr;             // the police light bar on the roof, with its lights
  std::vector<GameObject*> crew;
  Vec3 cargo{0.0f};           // where riders in the bed or box stand, in the vehicle's frame
  std::size_t triangles = 0;  // body, lamps, stickers, light bar and all wheels
};

// Where wheel `index` (in the order of VehicleModel::wheels) sits at full compression.
Vec3 wheelSpot(const VehicleData& vehicle, int index);

// Call inside a build scope. A vehicle without a model in `models` is drawn as its plain
// body and cab boxes, with a warning.
VehicleModel buildVehicleModel(const VehicleData& vehicle, const VehicleModels& models,
                               GameObject* root);
// The same with data/vehicle_models.json.
VehicleModel buildVehicleModel(const VehicleData& vehicle, GameObject* root);

}  // namespace ape
