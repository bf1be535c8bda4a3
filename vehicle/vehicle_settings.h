#pragma once
// VehicleSettings: the in-level panel on which the player chooses between tilt steering
// and the steering buttons.

#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class SoundController;
class VehicleCamera;

class VehicleSettings : public Behaviour {
 public:
  Ref<SoundController> soundController;
  Ref<VehicleCamera> vehicleCamera;

  void Start() override;
  // Bound to the two scheme buttons with "tilt" or "buttons".
  void ControlSelection(std::string_view val);
};

}  // namespace ape
