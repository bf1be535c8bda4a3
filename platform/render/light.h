#pragma once
// Light: a directional sun, or a point light (brake, reverse and police lights).

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Light : public Behaviour {
 public:
  enum class Type { Directional, Point, Spot };

  Type type = Type::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // metres, point and spot lights
  float spotAngle = 30.0f;  // degrees, spot lights

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
