#pragma once
// PlayerController: the gameplay logic of the player's vehicle. It marks the vehicle the
// driving camera follows; the contacts that drive the mission are handled here.

#include "vehicle/player_vehicle.h"

namespace ape {

class PlayerController : public PlayerVehicle {};

}  // namespace ape
