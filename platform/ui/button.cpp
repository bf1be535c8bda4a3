/*
 * Runs a button's click handlers and switches its image between its own colour and a dimmed one.
 * press() does the interactable and active checks, then calls onClick.invoke(), which checks
 * nothing itself.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/ui/image.h"

namespace ape {

// An empty function is dropped here, because calling one in invoke() would throw
// std::bad_function_call.
void ButtonClickedEvent::addListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void ButtonClickedEvent::removeAllListeners() {
  listeners_.clear();
}

void ButtonClickedEvent::invoke() const {
  // A copy, so a listener may change the list (or destroy the button) while it runs.
  std::vector<std::function<void()>> listeners = listeners_;
  for (const auto& listener : listeners)
    listener();
}

bool Button::press() {
  if (!interactable || !attached() || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

void Button::setInteractable(bool on) {
  interactable = on;
  Image* image = getComponent<Image>();
  if (image == nullptr) return;
  // dimmed_ keeps a repeated off call from saving the grey as the button's own colour. With the
  // default factors, an opaque (0.9, 0.6, 0.3) averages 0.6 and becomes grey 0.36 at alpha 0.6.
  if (!on && !dimmed_) {
    ownColor_ = image->color;
    float grey = (ownColor_.r + ownColor_.g + ownColor_.b) / 3.0f * disabledGrey;
    image->color = Color{grey, grey, grey, ownColor_.a * disabledAlpha};
    dimmed_ = true;
  } else if (on && dimmed_) {
    image->color = ownColor_;
    dimmed_ = false;
  }
}

void Button::liveChanged(Runtime& runtime, bool live) {
  LiveList<Button>::track(runtime, *this, live);
}

}  // namespace ape
