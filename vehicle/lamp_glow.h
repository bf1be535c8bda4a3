#pragma once
// LampGlow: makes a lamp's surface glow while its lights are lit. The vehicle controller
// and the police lights only switch and dim lights; this turns the lamp's own material
// from its dark colour towards its lit one (an over-bright colour that reads as a light)
// in step with the brightest of them.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace ape {

class LampGlow : public Behaviour {
 public:
  std::vector<Ref<Light>> lights;
  MaterialRef material;  // the lamp's own material
  Color offColor{0.3f, 0.05f, 0.05f, 1};
  Color onColor{3, 0.3f, 0.2f, 1};
  float fullIntensity = 1.0f;  // a light this bright lights the lamp fully

  void LateUpdate() override;
  // 0 (dark) to 1 (fully lit): the brightest enabled light over `fullIntensity`.
  float level() const;
};

}  // namespace ape
