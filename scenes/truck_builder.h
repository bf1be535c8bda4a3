#pragma once
// TruckBuilder: makes a drivable player vehicle from its data: a body with its collider and
// mass, four wheel models that the controller spins, steers and raises, brake and reverse
// lights, the engine's sound layers, nitro flames, dents and, for police vehicles, lights
// and a siren.

#include "platform/core/game_object.h"
#include "scenes/vehicle_data.h"
#include "vehicle/vehicle_control.h"

namespace ape {

struct BuiltTruck {
  GameObject* root = nullptr;
  VehicleControl* control = nullptr;
  Vec3 cargo{0.0f};  // where riders stand in its bed or box, local to the root
};

// Call inside a build scope, so the controller wakes with its fields set.
BuiltTruck buildTruck(const VehicleData& data, const Vec3& position, float yawDegrees);

}  // namespace ape
