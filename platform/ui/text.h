#pragma once
// Text: a UI label.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Text : public Behaviour {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 40;  // canvas pixels at the 1920x1080 reference size
};

}  // namespace ape
