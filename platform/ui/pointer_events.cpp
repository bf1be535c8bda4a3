#include "platform/ui/pointer_events.h"

#include "platform/core/live_list.h"
#include "platform/ui/ui_pointer.h"

namespace ape {

void PointerEvents::pointerDown() {
  if (!isActiveAndEnabled()) return;
  auto handlers = onPointerDown;  // a handler may change the list
  for (auto& h : handlers)
    h();
}

void PointerEvents::pointerUp() {
  // No check for being shown: a release must reach whatever took the press, or a pedal
  // pressed before its control hid would stay down.
  auto handlers = onPointerUp;
  for (auto& h : handlers)
    h();
}

void PointerEvents::OnDisable() {
  UiPointer::letGo(gameObject());
}

void PointerEvents::liveChanged(Runtime& runtime, bool live) {
  LiveList<PointerEvents>::track(runtime, *this, live);
}

}  // namespace ape
