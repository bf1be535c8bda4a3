#pragma once
// Joystick: an on-screen stick. Dragging from its centre gives horizontal and vertical
// values in -1..1 (the drag distance over the radius); letting go returns them to 0.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Joystick : public Behaviour {
 public:
  float radius = 120.0f;  // canvas units for a full deflection

  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  Vec2 value() const { return value_; }

  // Canvas-space drag, from the pointer system.
  void drag(Vec2 canvasPoint);
  void release() { value_ = {0, 0}; }

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  Vec2 value_{0, 0};
};

}  // namespace ape
