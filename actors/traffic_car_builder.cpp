/*
 * Reads the size, speed and colours of traffic cars from JSON and assembles cars from simple
 * meshes. load() starts from the built-in values and replaces those the file gives in usable form,
 * holding numbers within limits that build() relies on. Each car is a kinematic solid moved along
 * its path by a PathMover, with a trigger box ahead of it that carries the TrafficController.
 */
#include "actors/traffic_car_builder.h"

#include <sstream>

#include "actors/traffic_controller.h"
#include "actors/wheel_spin.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "platform/nav/path_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace ape {
namespace {

// Anything but exactly three numbers gives nullopt, which lets load() keep its own colour;
// components are clamped, so 1.4 becomes 1.
std::optional<Color> color(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
      !v[2].is_number()) {
    return std::nullopt;
  }
  return Color{math::clamp01(v[0].get<float>()), math::clamp01(v[1].get<float>()),
               math::clamp01(v[2].get<float>()), 1};
}

GameObject* part(const char* name, GameObject* parent, MeshRef mesh, const Color& c,
                 const Vec3& at) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  o->addComponent<MeshFilter>(std::move(mesh));
  o->addComponent<MeshRenderer>().material = makeMaterial(name, c);
  return o;
}

}  // namespace

TrafficCarSettings TrafficCarSettings::load(const std::filesystem::path& file,
                                            std::optional<DataFileError>* fault) {
  TrafficCarSettings s;
  // A fault is logged for the game, or kept (the first one) for a data check.
  auto report = [&](DataFileError error, const std::string& consequence) {
    if (fault == nullptr) {
      Log::warn(error.text(), consequence);
    } else if (!*fault) {
      *fault = std::move(error);
    }
  };
  nlohmann::json j;
  // An unreadable file ends the load here with every built-in value in place.
  if (auto error = readJsonObject(file, j)) {
    report(*error, "; built-in traffic cars are used");
    return s;
  }
  auto number = [&](const char* key, float& out, float lo, float hi) {
    if (!j.contains(key)) return;
    const std::string path = std::string("/") + key;
    if (!j[key].is_number()) {
      std::ostringstream used;
      used << "; " << out << " is used";
      report(DataFileError{file.string(), path, "must be a number"}, used.str());
      return;
    }
    float v = j[key].get<float>();
    // `out` is set before the report because the message quotes it as the value used: a speed of
    // 40 becomes 30 and is reported as outside 0.5 to 30.
    out = math::clamp(v, lo, hi);
    if (v < lo || v > hi) {
      std::ostringstream range, used;
      range << "must be between " << lo << " and " << hi;
      used << "; " << out << " is used";
      report(DataFileError{file.string(), path, range.str()}, used.str());
    }
  };
  number("length", s.length, 2, 8);
  number("width", s.width, 1, 3);
  number("height", s.height, 0.8f, 3);
  number("wheelRadius", s.wheelRadius, 0.2f, 0.6f);
  number("speed", s.speed, 0.5f, 30);
  number("sensorLength", s.sensorLength, 0.5f, 15);
  if (j.contains("bodyColors") && j["bodyColors"].is_array()) {
    std::vector<Color> colors;
    for (const auto& v : j["bodyColors"]) {
      if (auto c = color(v)) colors.push_back(*c);
    }
    // Entries that are not colours are skipped, and a list with none left is ignored, so the file
    // cannot empty bodyColors, whose size build() divides by.
    if (!colors.empty()) s.bodyColors = std::move(colors);
  }
  if (j.contains("glassColor")) s.glassColor = color(j["glassColor"]).value_or(s.glassColor);
  if (j.contains("tyreColor")) s.tyreColor = color(j["tyreColor"]).value_or(s.tyreColor);
  return s;
}

GameObject* TrafficCarBuilder::build(const std::vector<Vec3>& path, GameObject* parent) {
  const TrafficCarSettings& s = settings_;
  Color body = s.bodyColors[static_cast<std::size_t>(built_++) % s.bodyColors.size()];
  GameObject* car = GameObject::create("TrafficCar", parent);
  car->setTag("TrafficVehicle");
  float r = s.wheelRadius;
  float lower = s.height * 0.45f;
  // Body: a low chassis and a shorter cabin set back from the bonnet, glass all round it.
  part("Body", car, Mesh::box({s.width, lower, s.length}), body, {0, r * 0.6f + lower * 0.5f, 0});
  // Half the length, centred 6% back: on a 4 m car the cabin runs from -1.24 to 0.76 m, leaving
  // 1.24 m of bonnet and 0.76 m of tail.
  float cabinLength = s.length * 0.5f;
  // The limits in load() keep this above zero: the lowest car (0.8) on the largest wheels (0.6)
  // still has 0.8 - 0.36 - 0.36 = 0.08 m.
  float cabinHeight = s.height - r * 0.6f - lower;
  part("Cabin", car, Mesh::box({s.width * 0.86f, cabinHeight, cabinLength}), body,
       {0, r * 0.6f + lower + cabinHeight * 0.5f, -s.length * 0.06f});
  // Slightly wider and longer than the cabin, so the glass shows outside its walls; it covers 15%
  // to 75% of the cabin's height, with body colour above and below.
  part("Glass", car, Mesh::box({s.width * 0.88f, cabinHeight * 0.6f, cabinLength * 1.02f}),
       s.glassColor, {0, r * 0.6f + lower + cabinHeight * 0.45f, -s.length * 0.06f});
  auto& spin = car->addComponent<WheelSpin>();
  spin.radius = r;
  for (int i = 0; i < 4; ++i) {
    // Even wheels sit on +X, odd on -X, and the first two in front. Taking 0.25 off the width
    // keeps the 0.22 m tyre 0.015 m inside the body's side.
    float x = (i % 2 == 0 ? 0.5f : -0.5f) * (s.width - 0.25f);
    float z = (i < 2 ? 0.32f : -0.32f) * s.length;
    GameObject* wheel = GameObject::create("Wheel", car);
    wheel->transform().setLocalPosition({x, r, z});
    // The tyre is a cylinder turned onto its side, so the wheel object spins about X.
    GameObject* tyre = part("Tyre", wheel, Mesh::cylinder(r, 0.22f, 12), s.tyreColor, {0, 0, 0});
    tyre->transform().setLocalRotation(math::angleAxis(90, math::kForward));
    // The hub is an oblong bar, not a disc, so the wheel's turning can be seen; it stands 0.01 m
    // proud of the tyre on each side.
    part("Hub", wheel, Mesh::box({0.24f, r * 0.9f, r * 0.35f}), {0.7f, 0.7f, 0.72f, 1}, {0, 0, 0});
    spin.wheels.push_back(&wheel->transform());
  }
  car->addComponent<BoxCollider>(Vec3(s.width, s.height, s.length))
      .setCenter({0, s.height * 0.5f, 0});
  car->addComponent<Rigidbody>().setKinematic(true);
  // The sensor box starts at the front bumper: with a length of 4 and a sensorLength of 5, its
  // centre is at 4.5 and it spans 2 to 7 m ahead.
  GameObject* sensor = GameObject::create("Sensor", car);
  sensor->transform().setLocalPosition(
      {0, s.height * 0.5f, s.length * 0.5f + s.sensorLength * 0.5f});
  sensor->addComponent<BoxCollider>(Vec3(s.width, s.height, s.sensorLength)).setTrigger(true);
  sensor->addComponent<TrafficController>();
  auto& mover = car->addComponent<PathMover>();
  mover.waypoints = path;
  mover.speed = s.speed;
  mover.loop = PathMover::Loop::Restart;
  // The car starts on its first waypoint; with an empty path, front() would be undefined, so it
  // stays at its parent's origin.
  if (!path.empty()) car->transform().setPosition(path.front());
  return car;
}

}  // namespace ape
