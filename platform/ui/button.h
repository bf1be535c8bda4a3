#pragma once
// Button: a pressable UI control. Scene builders bind handlers to onClick; input (and
// tests) reach them through press(), so a disabled or hidden button never fires.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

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
  // Runs when a pointer presses and releases the shown button while it is not interactable,
  // so the screen can say why nothing happens.
  ButtonClickedEvent onRefused;
  // The button's look while a pointer holds it and while it is not interactable; a screen's
  // style sets them.
  float pressedShade = 0.75f;  // colour factor while held
  float pressedScale = 1.0f;   // size factor while held (1: the button does not shrink)
  float disabledGrey = 0.6f;   // brightness of the grey a disabled button turns
  float disabledAlpha = 0.6f;  // opacity factor of a disabled button

  // Runs the onClick listeners when the button is interactable and active and enabled.
  // Returns whether they ran.
  bool press();
  // Sets interactable and gives the button's image a disabled look (greyed, half faded)
  // while it is off, its own colour when it is on again: a button that does nothing must
  // not look like one that works.
  void setInteractable(bool on);

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  bool dimmed_ = false;
  Color ownColor_{1, 1, 1, 1};  // the image's colour before it was dimmed
};

}  // namespace ape
