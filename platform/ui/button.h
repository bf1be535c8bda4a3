#pragma once
// Button: a pressable UI control. Scene builders bind handlers to onClick; input (and
// tests) reach them through press(), so a disabled or hidden button never fires.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/behaviour.h"

namespace ape {

// The handlers run by a button press, in the order they were added.
class ButtonClickedEvent {
 public:
  void addListener(std::function<void()> listener);
  void removeAllListeners();
  // Runs every listener; a listener added or removed while running takes effect from
  // the next press.
  void invoke() const;
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public Behaviour {
 public:
  bool interactable = true;
  ButtonClickedEvent onClick;

  // Runs the onClick listeners when the button is interactable and active and enabled.
  // Returns whether they ran.
  bool press();

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
