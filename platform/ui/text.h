#pragma once
// Text: a UI label. UTF-8; "\n" breaks the line.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Text : public Behaviour {
 public:
  enum class Align { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };

  std::string text;
  Color color = Color::white();
  int fontSize = 40;  // canvas units (pixels of the 1920x1080 reference layout)
  Align alignment = Align::Center;
  VAlign verticalAlignment = VAlign::Middle;

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
