#pragma once
// GraphicsOption: the options panel's "Graphics" button. Each press moves the saved choice
// on (Auto, High, Medium, Low, then Auto again) and the caption shows it; a running game
// window takes the new choice from its next frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class GraphicsOption : public Behaviour {
 public:
  Ref<Text> caption;  // "Graphics: Auto"

  void Start() override;
  void Clicked();

 private:
  void show();
};

}  // namespace ape
