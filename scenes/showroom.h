#pragma once
// Showroom: the lit 3D stage behind the splash and menu screens: sky, sun, a ground disc,
// a pedestal and display models of the vehicles (look only, no physics).

#include <vector>

#include "platform/core/game_object.h"
#include "scenes/vehicle_data.h"

namespace ape {

struct Showroom {
  GameObject* mainCamera = nullptr;    // the menu's main camera, seen from afar
  GameObject* garageCamera = nullptr;  // closer view, drawn while the main camera is off
  std::vector<GameObject*> models;     // one display model per vehicle, all shown
};

// The vehicles of data/vehicles.json, or one built-in truck when the file is faulty.
std::vector<VehicleData> showroomVehicles();
// Call inside a build scope.
Showroom buildShowroom(const std::vector<VehicleData>& vehicles);

}  // namespace ape
