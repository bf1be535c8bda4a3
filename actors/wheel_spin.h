#pragma once
// WheelSpin: turns a vehicle's wheels by the distance it moved along its own forward axis
// since the last frame, so a car carried by a path mover rolls instead of sliding.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class WheelSpin : public Behaviour {
 public:
  std::vector<Ref<Transform>> wheels;  // spun about their local X axis
  float radius = 0.33f;                // m

  void Start() override;
  void LateUpdate() override;
  float turnedDegrees() const { return turned_; }

 private:
  Vec3 last_{0.0f};
  float turned_ = 0;  // total roll since start, degrees
};

}  // namespace ape
