/*
 * Stores the control scheme the player picks, has the vehicle camera set the button positions,
 * then deactivates its own object.
 */
#include "vehicle/vehicle_settings.h"

#include "platform/core/game_object.h"
#include "shell/constants.h"
#include "shell/sound_controller.h"
#include "vehicle/vehicle_camera.h"

namespace ape {

void VehicleSettings::Start() {
  soundController = findObjectOfType<SoundController>();
  vehicleCamera = findObjectOfType<VehicleCamera>();
}

void VehicleSettings::ControlSelection(std::string_view val) {
  if (soundController) soundController->ButtonSoundPlay();
  // Anything but an exact "tilt", even an empty string, selects the buttons.
  Constants::SetVehicleControl(val == "tilt" ? "tilt" : "buttons");
  // Searches again because the camera found in Start may be missing or outdated by now.
  vehicleCamera = findObjectOfType<VehicleCamera>();
  if (vehicleCamera) vehicleCamera->SetButtonsPosition();
  gameObject().setActive(false);
}

}  // namespace ape
