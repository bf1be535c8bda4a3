/*
 * Takes a wrecked or timed-out level either back into play or on to game over. The continue path
 * runs from WatchVideoToContinue through the video's callback to RestartGame, which restores the
 * level and schedules makeMortal. The static UIManager::isInvinsible marks the grace period in
 * between.
 */
#include "mission/crash_pop_up.h"

#include <string>

#include "ads/integration_manager.h"
#include "mission/level.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/vehicle_camera.h"

namespace ape {
CrashPopUP::CrashPopUP() {
  // The name must match the one RestartGame passes to invoke, or the grace period would not end.
  invokable("makeMortal", &CrashPopUP::makeMortal);
}

void CrashPopUP::Start() {
  uiManager = findObjectOfType<UIManager>();
}

void CrashPopUP::WatchVideoToContinue() {
  if (!IntegrationManager::Instance) return;
  // The video may outlast this pop-up, so the callback holds a Ref and tests it before use.
  Ref<CrashPopUP> self(this);
  IntegrationManager::Instance->ShowRewardedVideo([self] {
    if (self) self->RestartGame();
  });
}

void CrashPopUP::RestartGame() {
  UIManager::isInvinsible = true;
  // A countdown at 4 s restarts at 60, while one at 10 s or more carries on unchanged.
  if (Level* level = Level::instance.get(); level != nullptr && level->time < kLowTime)
    level->time = kRestartTime;
  uiManager = findObjectOfType<UIManager>();
  vehicleCamera = findObjectOfType<VehicleCamera>();
  gameObject().setActive(false);
  if (uiManager && uiManager->crashedImg) uiManager->crashedImg->setActive(false);
  // A continue after a time-out hides the time-out sign, so a later time-out can show it
  // (and fire) again.
  if (uiManager && uiManager->TimeOutImg) uiManager->TimeOutImg->setActive(false);
  if (vehicleCamera) vehicleCamera->isEndingPoint = false;
  if (auto* player = findObjectOfType<PlayerController>()) {
    // A kinematic body ignores forces, so the vehicle could not drive on without this.
    if (auto* body = player->getComponent<Rigidbody>()) body->setKinematic(false);
    player->setHeath(0);  // refills the health and shows "100 %"
  }
  UIManager::isInvinsible = true;
  if (uiManager && uiManager->vehiclesBtn) uiManager->vehiclesBtn->setActive(true);
  // The wreck silenced the game; the continue brings the sound back.
  AudioListener::setVolume(1.0f);
  AudioListener::setPause(false);
  invoke("makeMortal", kGraceSeconds);
}

void CrashPopUP::makeMortal() {
  UIManager::isInvinsible = false;
}

void CrashPopUP::BackBtn() {
  uiManager = findObjectOfType<UIManager>();
  if (uiManager) uiManager->GameOver();
  gameObject().setActive(false);
  AudioListener::setVolume(1.0f);
  AudioListener::setPause(false);
}

void CrashPopUP::MsgChange(std::string_view val) {
  if (msg) msg->text = std::string(val);
}

}  // namespace ape
