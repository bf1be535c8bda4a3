#pragma once
// GraphicsControl: the windowed game's graphics quality. It reads data/graphics.json, takes
// the choice from --quality or else the saved "Graphics" choice of Options (and follows
// that choice when the player changes it during the run), feeds the QualityGovernor the
// frame times under Auto and hands the quality it picks to the renderer. Headless runs
// draw nothing and have none of this, so their state stays the same from run to run.

#include <string_view>

#include "app/quality_governor.h"

namespace ape {

struct AppOptions;
class FrameStats;
class GLRenderer;

class GraphicsControl {
 public:
  // Sets the renderer's starting quality (Auto starts at full quality).
  GraphicsControl(const AppOptions& options, GLRenderer& renderer);

  // After each frame: `workSeconds` up to the swap, `frameSeconds` to its end. On a
  // software rasteriser the frame's time counts (the drawing finishes in the swap); on a
  // GPU the work before the swap or the GPU's own time for the frame (timer queries), the
  // longer of the two, which leaves out the wait for the display.
  void frameDone(double workSeconds, double frameSeconds, FrameStats& stats);
  const QualityGovernor& governor() const { return governor_; }

 private:
  GraphicsQuality savedChoice() const;

  GLRenderer& renderer_;
  QualityGovernor governor_;
  GraphicsQuality saved_;  // the saved choice last seen
};

}  // namespace ape
