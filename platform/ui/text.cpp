/*
 * Registers live labels with the runtime; the label itself is plain data.
 */
#include "platform/ui/text.h"

#include "platform/core/live_list.h"

namespace ape {

void Text::liveChanged(Runtime& runtime, bool live) {
  LiveList<Text>::track(runtime, *this, live);
}

}  // namespace ape
