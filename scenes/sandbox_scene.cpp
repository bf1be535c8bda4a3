#include "scenes/sandbox_scene.h"

#include <cmath>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "scenes/content.h"
#include "scenes/driving_hud.h"
#include "scenes/scene_kit.h"
#include "shell/sound_controller.h"
#include "vehicle/camera_shake.h"
#include "vehicle/vehicle_camera.h"

namespace ape {
namespace {

GameObject* solid(const std::string& name, const Vec3& size, const Vec3& at, Color color,
                  const Vec3& euler = {0, 0, 0}, const char* tag = nullptr) {
  return kit::makeSolid(name, nullptr, size, at, color, euler, tag);
}

GameObject* ring(const std::string& name, const Vec3& at, Color color) {
  GameObject* o = kit::makeShape(name, nullptr, Mesh::torus(3.0f, 0.3f), color, at);
  // The ring is turned into a trigger with a box thin along Z, facing a truck that comes up the
  // road along that axis.
  return kit::makeTrigger(o, {5, 5, 1});
}

VehicleData chosenVehicle(int index) {
  std::vector<VehicleData> vehicles;
  // A file that can't be read or fails its checks still leaves something to drive: a default
  // VehicleData is returned and the index plays no part.
  if (auto e = loadVehicles(Content::file("vehicles.json"), vehicles)) {
    Log::error(e->text(), "; using the built-in truck");
    return VehicleData{};
  }
  if (index < 0 || index >= static_cast<int>(vehicles.size())) {
    Log::warn("vehicle ", index, " is not in vehicles.json (", vehicles.size(),
              " vehicles); using vehicle 0");
    index = 0;
  }
  return vehicles[static_cast<std::size_t>(index)];
}

}  // namespace

std::array<RampBoard, 2> sandboxRamp(float at) {
  constexpr float kRampSlope = 12.0f, kFootSlope = 6.0f, kFootRun = 4.0f, kThick = 1.0f;
  const float rad = math::kDeg2Rad;
  RampBoard ramp{{10, kThick, 16}, {0, 1.2f, at}, -kRampSlope};
  // Where the ramp's top face, carried on down its slope, meets the ground.
  Vec3 topMiddle =
      ramp.centre + Vec3(0, std::cos(kRampSlope * rad), -std::sin(kRampSlope * rad)) * (kThick / 2);
  float groundAt = topMiddle.z - topMiddle.y / std::tan(kRampSlope * rad);
  // The foot rises from the ground at half the slope and meets the ramp's top kFootRun on.
  float meets = groundAt + kFootRun * std::tan(kFootSlope * rad) / std::tan(kRampSlope * rad);
  float starts = meets - kFootRun;
  // Its box runs on a metre under the ramp, so no edge of it stands where the two meet.
  float length = (kFootRun + 1.0f) / std::cos(kFootSlope * rad);
  float middle = starts + (kFootRun + 1.0f) / 2;
  Vec3 top{0, (middle - starts) * std::tan(kFootSlope * rad), middle};
  Vec3 down = Vec3(0, -std::cos(kFootSlope * rad), std::sin(kFootSlope * rad)) * (kThick / 2);
  RampBoard foot{{10, kThick, length}, top + down, -kFootSlope};
  return {ramp, foot};
}

SandboxScene buildSandboxScene(int vehicleIndex) {
  SandboxScene scene;
  RenderSettings::state().fogColor = {0.8f, 0.86f, 0.92f, 1};

  GameObject* sun = GameObject::create("Directional Light");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<Light>().intensity = 1.0f;

  // Ground and a grid of roads, all tagged as street for the tyres.
  solid("Ground", {600, 2, 600}, {0, -1, 0}, {0.42f, 0.5f, 0.36f, 1}, {0, 0, 0}, "street");
  MeshRef road = Mesh::plane(12, 600);
  for (int i = -2; i <= 2; ++i) {
    for (bool alongZ : {true, false}) {
      GameObject* r = GameObject::create(alongZ ? "RoadNS" : "RoadEW");
      r->transform().setPosition({alongZ ? i * 80.0f : 0, 0.01f, alongZ ? 0 : i * 80.0f});
      r->transform().setEulerAngles({0, alongZ ? 0.0f : 90.0f, 0});
      r->addComponent<MeshFilter>(road);
      r->addComponent<MeshRenderer>().material = makeMaterial("Road", {0.25f, 0.25f, 0.27f, 1});
    }
  }
  // The ground's edge is closed in by a stone wall on every side, so a truck driven to the end
  // of a road is stopped there instead of falling off the world. Nothing slopes up to it: a
  // bank in front of it launched a fast truck over it.
  constexpr float kHalf = 300.0f;
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float d = (side % 2 == 0 ? 1.0f : -1.0f) * (kHalf - 1.0f);
    Vec3 size = alongX ? Vec3(2 * kHalf, 6, 2) : Vec3(2, 6, 2 * kHalf);
    solid("EdgeWall", size, alongX ? Vec3(0, 3, d) : Vec3(d, 3, 0), {0.62f, 0.58f, 0.52f, 1});
  }
  for (const RampBoard& b : sandboxRamp(60))
    solid("Ramp", b.size, b.centre, {0.6f, 0.55f, 0.5f, 1}, {b.pitch, 0, 0}, "street");
  const Vec3 boxes[] = {{-8, 1, 30}, {9, 1, 42}, {-14, 1, 95}, {20, 1, 20}};
  for (const Vec3& at : boxes)
    solid("Obstacle", {2, 2, 2}, at, {0.75f, 0.45f, 0.2f, 1});
  ring("YellowRing_Paint", {0, 3.2f, 110}, {1, 0.85f, 0.1f, 1});
  GameObject* green = ring("GreenRing", {0, 3.2f, 140}, {0.2f, 0.9f, 0.3f, 1});
  green->setTag("GreenPointer");

  scene.truck = buildTruck(chosenVehicle(vehicleIndex), {0, 1.2f, 0}, 0.0f);

  // The driving camera: chase view, HUD bridge and ears.
  scene.camera = GameObject::create("Main Camera");
  scene.camera->transform().setPosition({0, 4, -7});
  Camera& cam = scene.camera->addComponent<Camera>();
  cam.farClipPlane = 800.0f;
  auto sky = makeMaterial("Sky");
  sky->skyTop = {0.3f, 0.5f, 0.9f, 1};
  sky->skyHorizon = {0.8f, 0.88f, 0.95f, 1};
  scene.camera->addComponent<Skybox>().material = sky;
  scene.camera->addComponent<AudioListener>();
  VehicleCamera& driver = scene.camera->addComponent<VehicleCamera>();
  scene.camera->addComponent<CameraShake>();  // crashes shake the view
  driver.myCam = &cam;
  driver.distance = 11.0f;  // a truck is long: sit well behind it
  driver.height = 2.5f;
  driver.Angle = 12.0f;
  scene.hud = buildDrivingHud(driver);

  SoundController& sounds = kit::wireSoundController();
  if (auto* music = sounds.getComponent<AudioSource>()) music->volume = 0.35f;
  sounds.IngameMusicPlay();
  return scene;
}

}  // namespace ape
