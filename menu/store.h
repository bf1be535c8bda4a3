#pragma once
// Store: the store pop-up. It slides in on its first frame; in the menu scene its back
// button destroys the copy the menu made, elsewhere it only hides the pop-up.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/position_tween.h"

namespace ape {

class Store : public Behaviour {
 public:
  Ref<PositionTween> tweenPos;  // slides the pop-up in

  void Start() override;

  void BackBtnClicked();
  // Hides the pop-up and reports the home event.
  void Back_BtnClicked();
};

}  // namespace ape
