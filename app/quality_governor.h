#pragma once
// QualityGovernor: picks the render quality from the measured frame times, so a slow or
// busy machine still draws every frame within the budget. It works down a ladder of steps:
// the scene scales of GraphicsSettings at full detail, then the lowest scale without the
// sun's shadows, then without the detail maps as well. After each window of frames it
// compares the window's p95 with the budget: over it, one step down (two when far over);
// well under it for several windows in a row, one step up. The gap between the two thresholds and
// the run of calm windows keep it from pumping; a step up that the very next window takes back
// doubles the calm run needed for the next try.
//
// Only the Auto choice moves; High, Medium and Low hold their fixed quality.

#include <vector>

#include "app/graphics_settings.h"
#include "platform/render/render_quality.h"

namespace ape {

class QualityGovernor {
 public:
  explicit QualityGovernor(GraphicsSettings settings,
                           GraphicsQuality choice = GraphicsQuality::Auto);

  // A new choice starts afresh: Auto at the top step, the others at their fixed quality.
  void setChoice(GraphicsQuality choice);
  GraphicsQuality choice() const { return choice_; }
  // One frame's time; returns whether the quality changed with it.
  bool addFrame(double seconds);
  const RenderQuality& quality() const { return quality_; }
  // The ladder's step Auto is on (0: full quality) and how many steps it has.
  int step() const { return step_; }
  int stepCount() const;
  // Steps taken up or down since the choice was set.
  int changes() const { return changes_; }
  // The quality of a step of the ladder.
  RenderQuality stepQuality(int step) const;

 private:
  bool moveTo(int step);

  GraphicsSettings settings_;
  GraphicsQuality choice_ = GraphicsQuality::Auto;
  RenderQuality quality_;
  int step_ = 0;
  int changes_ = 0;
  std::vector<double> window_;  // frame times of the window being filled, ms
  int settle_ = 0;              // frames still left out after a change
  int calmWindows_ = 0;
  int raiseAfter_ = 0;
  bool justRaised_ = false;
};

}  // namespace ape
