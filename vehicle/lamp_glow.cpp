/*
 * Each late update blends the material between its two colours by the brightest active light's
 * share of full intensity.
 */
#include "vehicle/lamp_glow.h"

#include <algorithm>

namespace ape {

float LampGlow::level() const {
  float best = 0;
  for (const Ref<Light>& l : lights) {
    if (l && l->isActiveAndEnabled()) best = std::max(best, l->intensity);
  }
  // A fullIntensity of zero or less counts as dark, which also avoids dividing by zero.
  return fullIntensity > 0 ? std::clamp(best / fullIntensity, 0.0f, 1.0f) : 0.0f;
}

void LampGlow::LateUpdate() {
  if (!material) return;
  float t = level();
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  material->color =
      Color{mix(offColor.r, onColor.r), mix(offColor.g, onColor.g), mix(offColor.b, onColor.b), 1};
}

}  // namespace ape
