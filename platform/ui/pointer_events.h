#pragma once
// PointerEvents: handlers run when a finger or the mouse goes down on the object and when
// it comes up again (wherever it is by then), as hold-to-use controls such as pedals need.
// The up reaches the control that took the press even if it has been hidden since, and a
// control that goes out of sight while held gets its up at once (see UiPointer::letGo).

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"

namespace ape {

class PointerEvents : public Behaviour {
 public:
  std::vector<std::function<void()>> onPointerDown;
  std::vector<std::function<void()>> onPointerUp;

  void pointerDown();
  void pointerUp();
  void OnDisable() override;

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
