#include "platform/ui/image.h"

#include <cmath>

namespace ape {

void Image::setFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : math::clamp01(amount);
}

}  // namespace ape
