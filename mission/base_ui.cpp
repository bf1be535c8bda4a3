#include "mission/base_ui.h"

#include "ads/integration_manager.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

void report(EventName event) {
  if (IntegrationManager::Instance) IntegrationManager::Instance->GameEvent(event, 0);
}

}  // namespace

void BaseUI::Start() {
  soundController = findObjectOfType<SoundController>();
  uiManager = findObjectOfType<UIManager>();
}

void BaseUI::buttonSound() {
  if (soundController) soundController->ButtonSoundPlay();
}

void BaseUI::timeAndSoundOn() {
  // These settings are made through static calls, not on scene objects, so a paused level's values
  // are put back by hand before another scene loads.
  Time::setTimeScale(1.0f);
  AudioListener::setVolume(1.0f);
  AudioListener::setPause(false);
}

void BaseUI::Replay() {
  buttonSound();
  timeAndSoundOn();
  Scenes::load(Scenes::active().index);
  report(EventName::OnReplayButton);
}

void BaseUI::Home() {
  buttonSound();
  timeAndSoundOn();
  Scenes::load(kMenuScene);
  report(EventName::OnHomeButton);
}

void BaseUI::Resume() {
  buttonSound();
  AudioListener::setVolume(1.0f);
  AudioListener::setPause(false);
  if (uiManager) uiManager->MainCamStatus(true);
  Time::setTimeScale(1.0f);
  gameObject().setActive(false);
}

void BaseUI::VehicleSettingsClicked() {
  uiManager = findObjectOfType<UIManager>();
  // A copy of the control-scheme panel, as the first level and the CONTROLS button show it,
  // so its text follows the scheme and closing it leaves the pause as it was.
  if (uiManager) uiManager->ShowControlsPopUp();
}

void BaseUI::StoreBtnClicked() {
  uiManager = findObjectOfType<UIManager>();
  if (uiManager && uiManager->storeUI) uiManager->storeUI->setActive(true);
}

}  // namespace ape
