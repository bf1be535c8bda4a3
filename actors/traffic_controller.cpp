/*
 * Turns trigger callbacks into calls on the parent's path mover. An entry pauses it at once, while
 * an exit goes through a delayed call found by name, so the constructor must register that name
 * first.
 */
#include "actors/traffic_controller.h"

#include "platform/core/game_object.h"
#include "platform/nav/path_mover.h"
#include "platform/physics/collider.h"
#include "shell/sound_controller.h"

namespace ape {

TrafficController::TrafficController() {
  invokable("Delay", &TrafficController::Delay);
}

void TrafficController::Start() {
  soundController = findObjectOfType<SoundController>();
  Transform* parent = transform().parent();
  // Without a parent the mover stays null, and the handlers skip it.
  pathMover = parent != nullptr ? parent->gameObject().getComponent<PathMover>() : nullptr;
}

bool TrafficController::halts(const GameObject& object) {
  return object.compareTag("Player") || object.compareTag("TrafficVehicle");
}

void TrafficController::OnTriggerEnter(Collider& other) {
  if (!halts(other.gameObject())) return;
  if (soundController) soundController->TrafficSound();
  if (pathMover) pathMover->Pause();
}

void TrafficController::OnTriggerExit(Collider& other) {
  if (!halts(other.gameObject())) return;
  invoke("Delay", kResumeDelay);
}

void TrafficController::Delay() {
  if (pathMover) pathMover->Resume();
}

}  // namespace ape
