/*
 * Passes changes in a light's live state to the runtime's list.
 */
#include "platform/render/light.h"

#include "platform/core/live_list.h"

namespace ape {

void Light::liveChanged(Runtime& runtime, bool live) {
  LiveList<Light>::track(runtime, *this, live);
}

}  // namespace ape
