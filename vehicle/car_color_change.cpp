/*
 * On start, gives the body a random material from the list and schedules by name the call that
 * later disables the rotation tweens.
 */
#include "vehicle/car_color_change.h"

#include "platform/core/game_object.h"
#include "platform/store/random.h"

namespace ape {

void CarColorChange::Start() {
  ApplyRandomCarColor();
  invoke("FinishedPoint", DisableTime);
}

void CarColorChange::ApplyRandomCarColor() {
  // With an empty list there is no valid index to draw, so the body keeps its material.
  if (CarColorList.empty() || !bodyMesh) return;
  bodyMesh->material = CarColorList[static_cast<std::size_t>(
      Random::Range(0, static_cast<int>(CarColorList.size())))];
}

void CarColorChange::FinishedPoint() {
  for (const Ref<RotationTween>& t : tweenRotaionList) {
    if (t) t->setEnabled(false);
  }
}

}  // namespace ape
