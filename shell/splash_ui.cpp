/*
 * Starts the menu music and turns the first tap into one scene load, with the caption as feedback.
 */
#include "shell/splash_ui.h"

#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "shell/sound_controller.h"

namespace ape {

void SplashUI::Start() {
  soundController = findObjectOfType<SoundController>();
  if (soundController) soundController->MenuMusicPlay();
  isSceneClicked = false;
  Device::setKeepAwake(true);
}

void SplashUI::SceneChange() {
  if (isSceneClicked) return;
  Scenes::load(kMenuScene);
  // The animation is stopped first so that it cannot alter the caption set below.
  if (Loading_txtAnimation) Loading_txtAnimation->setEnabled(false);
  if (Loading_txt) {
    Loading_txt->color = Color::black();
    Loading_txt->text = "Loading...";
  }
  isSceneClicked = true;
}

}  // namespace ape
