#pragma once
// PositionTween: slides the object's local position between two points. Playing forward
// goes from `from` to `to`, reverse goes back; reset jumps to the start. It runs on real
// frame time, so panels still slide while the game's time is stopped.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class PositionTween : public Behaviour {
 public:
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  float duration = 0.5f;  // seconds

  void PlayForward();
  void PlayReverse();
  void ResetToBeginning();
  float progress() const { return t_; }  // 0 at `from`, 1 at `to`

  void Update() override;

 protected:
  virtual void apply(float t);
  float t_ = 0.0f;
  int direction_ = 0;  // +1 forward, -1 reverse, 0 idle
};

// RotationTween: the same between two local rotations given as Euler angles.
class RotationTween : public PositionTween {
 protected:
  void apply(float t) override;
};

}  // namespace ape
