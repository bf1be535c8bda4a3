#pragma once
// Physics fixtures: ground, boxes and a four-wheeled test chassis for scenario tests in the
// real physics world. Everything is created on the current runtime.

#include <array>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ape::test {

// A static box whose top face is a plane through `top` tilted by `slopeDegrees` about X
// (positive raises the +Z side), big enough to drive on.
GameObject* makeGround(float slopeDegrees = 0.0f, const Vec3& top = Vec3(0.0f),
                       const Vec3& size = Vec3(400.0f, 2.0f, 400.0f));

// A box with a body (dynamic or kinematic), or a static one when mass is 0.
GameObject* makeBox(const char* name, const Vec3& position, const Vec3& size, float mass,
                    bool kinematic = false);

// A trigger box with no body.
GameObject* makeTriggerBox(const char* name, const Vec3& position, const Vec3& size);

// The chassis the wheel model is tuned for: a 1500 kg box body (2 x 1 x 4.4 m), wheels at
// (+-0.9, -0.5, +-1.4) around the body origin, centre of mass (0, -0.8, 0) unless told
// otherwise, wheel settings as the truck's controller sets them.
struct TestChassis {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // front right, front left, back right, back left

  static constexpr float kWheelbase = 2.8f;
  static constexpr float kMass = 1500.0f;

  // Lowest point of the body box below the origin is 0.5 m; wheels touch ground when the
  // origin stands about 0.9 m above it.
  static TestChassis create(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                            const Vec3& centerOfMass = Vec3(0.0f, -0.8f, 0.0f));

  void setMotorTorque(float nm);
  void setBrakeTorque(float nm);
  void setSteer(float degrees);  // front wheels
  float speed() const;           // m/s
};

}  // namespace ape::test
