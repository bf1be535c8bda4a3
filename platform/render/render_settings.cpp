/*
 * Looks the settings up in the current runtime on each call.
 */
#include "platform/render/render_settings.h"

#include "platform/core/runtime.h"

namespace ape {

RenderSettingsState& RenderSettings::state() {
  return Runtime::current().state<RenderSettingsState>();
}

}  // namespace ape
