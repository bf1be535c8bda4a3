#pragma once
// PlayerVehicle: marks the player's vehicle in a scene. The gameplay's PlayerController
// derives from it, so the driving camera finds the player's vehicle without the vehicle
// layer depending on the mission layer.

#include "platform/core/behaviour.h"

namespace ape {

class PlayerVehicle : public Behaviour {};

}  // namespace ape
