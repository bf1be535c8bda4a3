#pragma once
// Test drives of the game's vehicles: one vehicle of data/vehicles.json, built as the game
// builds it, on a long flat street in the real physics world, driven through the
// controller's touch inputs. Set APETRUCK_HANDLING_FIGURES=1 to have the drives print
// their figures.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_control.h"

namespace ape::test {

const std::vector<VehicleData>& vehicles();
int vehicleCount();
bool printFigures();

// Counts the body's touches of objects named "Ground" or "GroundTile", of the ramp, and of
// anything (the wheels do not collide).
class GroundTouches : public Behaviour {
 public:
  int count = 0;
  int ramp = 0;
  int any = 0;  // touches of anything
  void OnCollisionEnter(Collision& c) override;
  void OnCollisionStay(Collision& c) override;

 private:
  void note(const Collision& c);
};

struct Drive {
  TestWorld world;
  BuiltTruck truck;
  VehicleControl* vc = nullptr;
  Rigidbody* body = nullptr;
  GroundTouches* touches = nullptr;

  // What stands on the street besides the truck: a wall at z = 200, the Sandbox's ramp at
  // z = 200 or at kFarRampAt (room to reach any speed first), or (instead of the plain
  // street) a road of flush slabs from kSlabsFrom.
  // Town is the game's town instead (data/town.json, without traffic and walkers).
  enum class Extra { None, Wall, Ramp, FarRamp, Seams, Town };
  static constexpr float kFarRampAt = 1500.0f;
  static constexpr float kSlabsFrom = 350.0f;
  static constexpr float kSlabsTo = 700.0f;

  // The vehicle stands at `start` (the origin unless told) facing +z and has settled on its
  // springs for 1 s.
  explicit Drive(int index, Extra extra = Extra::None, const Vec3& start = Vec3(0, 1.2f, 0));

  Vec3 position() const { return truck.root->transform().position(); }
  float metres() const { return math::magnitude(body->velocity()); }
  WheelCollider& wheel(int i) const { return *vc->wheels[static_cast<std::size_t>(i)].collider; }

  void pedals(float fwd, float back = 0, float steer = 0, bool handBrake = false);
  // Full pedal straight ahead until the speed (in speed units) is reached; false if not.
  bool driveUpTo(float target, float maxSeconds = 20.0f);
  // The pedal held on or off to keep a speed, for one frame.
  void cruise(float speedUnits);
  // Angle between the body's forward and its direction of travel, degrees, on the ground.
  float heading() const;
  // The body's heading about the vertical, degrees, positive to the right.
  float yaw() const;
  // Roll (positive: the left side up) and pitch (positive: the nose down), degrees.
  float roll() const;
  float pitch() const;
  float worstSlip() const;
  // Whether a wheel stands on a collider of this name now.
  bool wheelOn(const char* colliderName) const;
  bool airborne() const;
  bool onItsWheels() const;
};

}  // namespace ape::test
