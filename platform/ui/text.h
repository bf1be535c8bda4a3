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
  // Which typeface draws the text: the body face, or the display face for titles.
  enum class Face { Body, Display };

  std::string text;
  Color color = Color::white();
  int fontSize = 40;  // canvas units (pixels of the 1920x1080 reference layout)
  Align alignment = Align::Center;
  VAlign verticalAlignment = VAlign::Middle;
  Face face = Face::Body;

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
