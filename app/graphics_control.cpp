/*
 * Carries the graphics choice and the measured frame times to the governor, and the quality it
 * settles on to the renderer. The constructor sets the starting quality; each frameDone() then
 * records the frame, passes on either a new saved choice or a frame time, and updates the renderer
 * if the quality differs.
 */
#include "app/graphics_control.h"

#include <algorithm>

#include "app/app_options.h"
#include "app/frame_stats.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/store/prefs.h"
#include "scenes/content.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

GraphicsSettings loadSettings() {
  GraphicsSettings settings;
  if (auto e = loadGraphicsSettings(Content::file("graphics.json"), settings)) {
    Log::warn(e->text(), "; the graphics governor keeps its defaults");
  }
  return settings;
}

}  // namespace

GraphicsControl::GraphicsControl(const AppOptions& options, GLRenderer& renderer)
    : renderer_(renderer), governor_(loadSettings()), saved_(savedChoice()) {
  // saved_ keeps the stored choice even when --quality overrides it, so with High saved and Low on
  // the command line the run stays at Low until the stored value changes.
  governor_.setChoice(options.quality.value_or(saved_));
  renderer_.setQuality(governor_.quality());
}

GraphicsQuality GraphicsControl::savedChoice() const {
  return graphicsQualityFromSaved(
      Prefs::current().getInt(PrefKeys::graphics, static_cast<int>(GraphicsQuality::Auto)));
}

void GraphicsControl::frameDone(double workSeconds, double frameSeconds, FrameStats& stats) {
  // Noted before any change below, so the frame is counted under the quality it was drawn at.
  stats.noteGraphics(graphicsQualityName(governor_.choice()), renderer_.quality());
  // A choice made in Options during the run takes over from the command line's.
  GraphicsQuality saved = savedChoice();
  if (saved != saved_) {
    saved_ = saved;
    governor_.setChoice(saved);
  } else {
    double seconds = workSeconds;
    if (renderer_.onSoftwareRasteriser()) {
      seconds = frameSeconds;
    } else if (auto gpu = renderer_.gpuSeconds()) {
      seconds = std::max(seconds, *gpu);  // a frame is as slow as the slower side
    }
    governor_.addFrame(seconds);
  }
  if (governor_.quality() != renderer_.quality()) renderer_.setQuality(governor_.quality());
}

}  // namespace ape
