/*
 * Fills the captions of a message pop-up and, when it is closed, asks the UI manager for the game
 * over before removing its own object and restoring normal time.
 */
#include "mission/generic_pop_up.h"

#include <string>

#include "menu/vehicle_selection.h"
#include "mission/ui_manager.h"
#include "platform/core/time.h"
#include "shell/sound_controller.h"

namespace ape {

void GenericPopUp::Start() {
  uiManager = findObjectOfType<UIManager>();
  vehicleSelection = findObjectOfType<VehicleSelection>();
  soundController = findObjectOfType<SoundController>();
}

// Uses nothing that Start looks up, so a caller may fill the pop-up before its first frame. Labels
// that are not set are skipped.
void GenericPopUp::InitPopUp(std::string_view setTitle, std::string_view setMsg,
                             std::string_view setBtnText) {
  if (title) title->text = std::string(setTitle);
  if (msg) msg->text = std::string(setMsg);
  if (btnText) btnText->text = std::string(setBtnText);
}

void GenericPopUp::BackButtonCLicked() {
  if (soundController) soundController->ButtonSoundPlay();
  // Searched again so that closing works even if Start has not run or found no manager.
  uiManager = findObjectOfType<UIManager>();
  if (uiManager) uiManager->DelayPopUpShow("GameOver", 0.0f);
  destroy(&gameObject());
  Time::setTimeScale(1.0f);
}

}  // namespace ape
