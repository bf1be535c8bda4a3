/*
 * Loads the vehicle list and sets up the stage that shows it: two cameras, lights, a ground, a
 * pedestal and a backdrop, with a display model for each vehicle. The caller passes the list from
 * showroomVehicles to buildShowroom and gets back the cameras and models, in vehicle order, to
 * switch on and off.
 */
#include "scenes/showroom.h"

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/skybox.h"
#include "scenes/content.h"
#include "scenes/scene_kit.h"
#include "scenes/vehicle_model.h"
#include "vehicle/police_lights.h"

namespace ape {
namespace {

// The vehicle's own model, standing on its wheels, with the police lights flashing (and
// no siren) on a police vehicle.
GameObject* displayModel(const VehicleData& v, int index, GameObject* parent) {
  GameObject* stand = kit::makeObject("Model" + std::to_string(index) + " " + v.name, parent);
  // Lifts the body so that wheel spot 0 ends 0.4 above the stand whatever the vehicle: with a spot
  // at y -0.5 the body goes to 0.9, and 0.9 - 0.5 = 0.4.
  GameObject* body = kit::makeObject("Body", stand, {0, -wheelSpot(v, 0).y + 0.4f, 0});
  VehicleModel model = buildVehicleModel(v, body);
  if (!model.redLights.empty() || !model.blueLights.empty()) {
    PoliceLights& police = body->addComponent<PoliceLights>();
    for (Light* l : model.redLights)
      police.RedLights.emplace_back(l);
    for (Light* l : model.blueLights)
      police.BlueLights.emplace_back(l);
  }
  return stand;
}

}  // namespace

std::vector<VehicleData> showroomVehicles() {
  std::vector<VehicleData> vehicles;
  if (auto e = loadVehicles(Content::file("vehicles.json"), vehicles)) {
    Log::error(e->text(), "; the showroom shows the built-in truck");
    // Drops whatever was read before the fault, so the list is not half a file and the next line
    // adds the truck.
    vehicles.clear();
  }
  // Also covers a valid file that lists no vehicles, so callers can rely on at least one entry.
  if (vehicles.empty()) vehicles.push_back(VehicleData{.name = "Truck"});
  return vehicles;
}

Showroom buildShowroom(const std::vector<VehicleData>& vehicles) {
  Showroom s;
  auto [cam, camera, sky, listener] = kit::make<Camera, Skybox, AudioListener>("Main Camera");
  camera.depth = 1;
  camera.fieldOfView = 50;
  cam->transform().setPosition({-7.5f, 4.0f, -9.5f});
  cam->transform().lookAt({2.6f, 1.2f, 1.5f});
  sky.material = makeMaterial("ShowroomSky");
  sky.material->skyTop = Color{0.25f, 0.45f, 0.85f, 1};
  sky.material->skyHorizon = Color{0.95f, 0.8f, 0.6f, 1};
  s.mainCamera = cam;

  auto [garage, garageCam, garageSky] = kit::make<Camera, Skybox>("Garage Camera");
  garageCam.fieldOfView = 45;
  // Both skies point at one material, so a colour changed through either camera changes for both.
  garageSky.material = sky.material;
  garage->transform().setPosition({-6.5f, 3.0f, -8.0f});
  garage->transform().lookAt({2.4f, 1.0f, 0.8f});
  s.garageCamera = garage;

  GameObject* sun = kit::makeObject("Directional Light", nullptr, {0, 0, 0}, {45, -40, 0});
  Light& light = sun->addComponent<Light>();
  light.color = Color{1, 0.95f, 0.85f, 1};
  light.intensity = 1.1f;
  GameObject* fill = kit::makeObject("Fill Light", nullptr, {-4, 5, -5});
  Light& point = fill->addComponent<Light>();
  point.type = Light::Type::Point;
  point.range = 18;
  point.intensity = 0.8f;

  kit::makeShape("Ground", nullptr, Mesh::plane(300, 300, 6), Color{0.42f, 0.5f, 0.38f, 1});
  kit::makeShape("Pedestal", nullptr, Mesh::cylinder(4.2f, 0.3f, 40), Color{0.3f, 0.3f, 0.34f, 1},
                 {0, 0.15f, 0});
  kit::makeShape("Backdrop", nullptr, Mesh::box({30, 9, 0.5f}), Color{0.75f, 0.68f, 0.58f, 1},
                 {0, 4.5f, 12});
  // The pedestal is 0.3 tall and centred at 0.15, so its top is at 0.3, where the vehicles stand.
  GameObject* stage = kit::makeObject("Vehicles", nullptr, {0, 0.3f, 0}, {0, 240, 0});
  // The models share one spot and all start active, so the caller must hide those it does not want
  // seen.
  for (std::size_t i = 0; i < vehicles.size(); ++i)
    s.models.push_back(displayModel(vehicles[i], static_cast<int>(i), stage));
  return s;
}

}  // namespace ape
