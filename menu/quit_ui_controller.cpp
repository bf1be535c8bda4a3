/*
 * Plays the button sound before quitting or releasing unused assets; both handlers still work,
 * silently, when Start found no sound controller.
 */
#include "menu/quit_ui_controller.h"

#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "shell/sound_controller.h"

namespace ape {

void QuitUIController::Start() {
  soundController = findObjectOfType<SoundController>();
}

void QuitUIController::YesPressed() {
  if (soundController) soundController->ButtonSoundPlay();
  Device::quit();
}

void QuitUIController::NoPressed() {
  if (soundController) soundController->ButtonSoundPlay();
  Device::releaseUnusedAssets();
}

}  // namespace ape
