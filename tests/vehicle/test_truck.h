#pragma once
// A complete test truck for controller scenario tests: body, four wheel models, lights,
// the five sounds, nitro flames and a wheel-effect template, all as scene data would give
// them. Build it inside a build scope so the controller wakes with its fields set.

#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/particle_emitter.h"
#include "vehicle/vehicle_control.h"

namespace ape::test {

struct TestTruck {
  static constexpr float kMass = 1500.0f;

  GameObject* root = nullptr;
  VehicleControl* control = nullptr;
  Rigidbody* body = nullptr;
  std::array<Transform*, 4> models{};  // front right, front left, back right, back left
  std::array<Light*, 2> brakeLights{};
  std::array<Light*, 2> reverseLights{};
  GameObject* effectTemplate = nullptr;

  // A touch-controlled truck with input on, standing above `position` facing `yaw`.
  static TestTruck create(const Vec3& position = Vec3(0, 1.0f, 0), float yaw = 0.0f,
                          bool automatic = true);

  WheelCollider& wheel(int i) const {
    return *control->wheels[static_cast<std::size_t>(i)].collider;
  }
  float metresPerSecond() const;
  // Speed in the controller's units, measured now.
  float speedUnits() const { return metresPerSecond() * 2.7f; }
};

}  // namespace ape::test
