#pragma once
// The driving sandbox: flat ground with a road grid, a ramp, obstacle boxes, a paint ring
// and a green ring to drive through, the player's truck, the chase camera with its views
// and the driving HUD. The first scene a player can drive in.

#include <array>

#include "scenes/truck_builder.h"

namespace ape {

struct SandboxScene {
  BuiltTruck truck;
  GameObject* camera = nullptr;
  GameObject* hud = nullptr;
};

// One board of the Sandbox's ramp: its box's size, centre and pitch (degrees about x,
// negative raising its far end).
struct RampBoard {
  Vec3 size;
  Vec3 centre;
  float pitch;
};

// The ramp standing on the ground (its top at y = 0) around z = `at`: a 16 m board raised
// 12 degrees, and before it a 4 m foot at half that slope, so a wheel meets two 6 degree
// kinks instead of one of 12 (at speed the kink's kick at the front wheels, and the rear's
// after it, turned the truck over in the air).
std::array<RampBoard, 2> sandboxRamp(float at);

// Builds the scene with vehicle `vehicleIndex` of data/vehicles.json. Call inside a build
// scope (a scene builder is in one).
SandboxScene buildSandboxScene(int vehicleIndex = 0);

}  // namespace ape
