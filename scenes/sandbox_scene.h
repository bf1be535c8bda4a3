#pragma once
// The driving sandbox: flat ground with a road grid, a ramp, obstacle boxes, a paint ring
// and a green ring to drive through, the player's truck, the chase camera with its views
// and the driving HUD. The first scene a player can drive in.

#include "scenes/truck_builder.h"

namespace ape {

struct SandboxScene {
  BuiltTruck truck;
  GameObject* camera = nullptr;
  GameObject* hud = nullptr;
};

// Builds the scene with vehicle `vehicleIndex` of data/vehicles.json. Call inside a build
// scope (a scene builder is in one).
SandboxScene buildSandboxScene(int vehicleIndex = 0);

}  // namespace ape
