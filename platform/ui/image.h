#pragma once
// Image: a coloured UI panel with an optional sprite, a fill amount (for bars and
// countdown rings) and a rotation.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Image : public Behaviour {
 public:
  // How fillAmount cuts the image: not at all, from the left, from the bottom, or as a
  // clockwise sweep from the top.
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  Color color = Color::white();
  FillMethod fillMethod = FillMethod::None;
  std::string sprite;     // sprite name; empty draws a plain rectangle
  float rotation = 0.0f;  // degrees, counter-clockwise on screen
  float cornerRadius = 0.0f;  // canvas units; 0 draws square corners
  float shadow = 0.0f;        // size in canvas units of a soft drop shadow; 0 draws none

  float fillAmount() const { return fillAmount_; }
  // Fraction drawn, clamped to [0, 1].
  void setFillAmount(float amount);

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace ape
