/*
 * Runs the press and release handlers of an active, enabled object and registers live ones with
 * the runtime.
 */
#include "platform/ui/pointer_events.h"

#include "platform/core/live_list.h"

namespace ape {

void PointerEvents::pointerDown() {
  if (!isActiveAndEnabled()) return;
  auto handlers = onPointerDown;  // a handler may change the list
  for (auto& h : handlers)
    h();
}

void PointerEvents::pointerUp() {
  if (!isActiveAndEnabled()) return;
  // Copied as in pointerDown, so a handler may add or remove handlers during the loop.
  auto handlers = onPointerUp;
  for (auto& h : handlers)
    h();
}

void PointerEvents::liveChanged(Runtime& runtime, bool live) {
  LiveList<PointerEvents>::track(runtime, *this, live);
}

}  // namespace ape
