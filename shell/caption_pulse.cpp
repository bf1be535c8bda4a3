/*
 * Advances a wrapping phase each frame and maps it through a cosine to the caption's alpha,
 * starting from full.
 */
#include "shell/caption_pulse.h"

#include <cmath>

#include "platform/core/time.h"

namespace ape {

void CaptionPulse::Update() {
  if (!caption || period <= 0.0f) return;
  phase_ = std::fmod(phase_ + Time::unscaledDeltaTime() / period, 1.0f);
  float wave = 0.5f + 0.5f * std::cos(phase_ * 6.2831853f);
  caption->color.a = minAlpha + (1.0f - minAlpha) * wave;
}

}  // namespace ape
