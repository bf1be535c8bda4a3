/*
 * Stores a cleaned fill amount and registers live images with the runtime.
 */
#include "platform/ui/image.h"

#include "platform/core/live_list.h"

#include <cmath>

namespace ape {

void Image::setFillAmount(float amount) {
  // NaN counts as an empty fill, because a clamp's comparisons could let it through.
  fillAmount_ = std::isnan(amount) ? 0.0f : math::clamp01(amount);
}

void Image::liveChanged(Runtime& runtime, bool live) {
  LiveList<Image>::track(runtime, *this, live);
}

}  // namespace ape
