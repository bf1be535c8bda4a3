#pragma once
// CaptionPulse: the splash caption's own animation; the text's alpha breathes between
// `minAlpha` and full on real frame time. Disabling the component stops it where it is.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class CaptionPulse : public Behaviour {
 public:
  Ref<Text> caption;
  float period = 1.2f;    // seconds for one fade out and in
  float minAlpha = 0.3f;  // alpha at the faintest point

  void Update() override;

 private:
  float phase_ = 0.0f;
};

}  // namespace ape
