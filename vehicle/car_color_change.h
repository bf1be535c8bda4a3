#pragma once
// CarColorChange: paints a vehicle with a random body material, and stops its rotation
// animators after a delay.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/position_tween.h"

namespace ape {

class CarColorChange : public Behaviour {
 public:
  std::vector<MaterialRef> CarColorList;
  Ref<MeshRenderer> bodyMesh;
  std::vector<Ref<RotationTween>> tweenRotaionList;
  float DisableTime = 3.0f;  // seconds until the rotation animators stop

  CarColorChange() { invokable("FinishedPoint", &CarColorChange::FinishedPoint); }
  void Start() override;

  void ApplyRandomCarColor();
  void FinishedPoint();
};

}  // namespace ape
