/*
 * Steps the quality down or up from windows of frame times. Under Auto, addFrame() drops the
 * settling frames, fills a window, judges its p95 and calls moveTo(), which starts a new settling
 * period when the step changes. setChoice() resets all of this state.
 */
#include "app/quality_governor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ape {

QualityGovernor::QualityGovernor(GraphicsSettings settings, GraphicsQuality choice)
    : settings_(std::move(settings)) {
  if (settings_.scales.empty()) settings_.scales = {1.0f};
  setChoice(choice);
}

void QualityGovernor::setChoice(GraphicsQuality choice) {
  choice_ = choice;
  step_ = 0;
  changes_ = 0;
  window_.clear();
  settle_ = settings_.settleFrames;
  calmWindows_ = 0;
  raiseAfter_ = settings_.raiseAfter;
  justRaised_ = false;
  quality_ = choice == GraphicsQuality::Auto ? stepQuality(0) : settings_.fixed(choice);
}

int QualityGovernor::stepCount() const {
  return static_cast<int>(settings_.scales.size()) + 2;
}

// With the six default scales, steps 0 to 5 are the scales, step 6 drops the shadows and step 7
// the detail maps too.
RenderQuality QualityGovernor::stepQuality(int step) const {
  const int scales = static_cast<int>(settings_.scales.size());
  step = std::clamp(step, 0, stepCount() - 1);
  if (step < scales) return {settings_.scales[static_cast<std::size_t>(step)], true, true};
  return {settings_.scales.back(), false, step == scales};
}

bool QualityGovernor::addFrame(double seconds) {
  if (choice_ != GraphicsQuality::Auto) return false;
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  window_.push_back(seconds * 1000.0);
  if (static_cast<int>(window_.size()) < settings_.windowFrames) return false;
  // The window's p95: one slow frame in twenty is allowed, a steady excess is not.
  auto at = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(window_.size()))) - 1;
  // For 30 frames the index is ceil(28.5) - 1 = 28, the 29th smallest time, so a single slow frame
  // is ignored.
  std::nth_element(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(at),
                   window_.end());
  double p95 = window_[at];
  window_.clear();
  // Cleared by each full window, so only the first one after a raise can double the wait.
  const bool afterRaise = std::exchange(justRaised_, false);
  // With the default settings the limits are 15.03 ms for one step down, about 19.54 ms for two
  // and 11.69 ms for room to raise.
  const double over = settings_.budgetMs * settings_.lowerAbove;
  if (p95 > over) {
    calmWindows_ = 0;
    // The step up did not hold: wait twice as long before the next try.
    if (afterRaise) raiseAfter_ = std::min(raiseAfter_ * 2, settings_.raiseAfterMost);
    int down = p95 > over * settings_.twoStepsAbove ? 2 : 1;
    return moveTo(std::min(step_ + down, stepCount() - 1));
  }
  if (step_ == 0 || p95 >= settings_.budgetMs * settings_.raiseBelow) {
    calmWindows_ = 0;
    return false;
  }
  if (++calmWindows_ < raiseAfter_) return false;
  calmWindows_ = 0;
  justRaised_ = true;
  return moveTo(step_ - 1);
}

bool QualityGovernor::moveTo(int step) {
  // At the lowest step a further step down ends here, with no settling and no change counted.
  if (step < 0 || step >= stepCount() || step == step_) return false;
  step_ = step;
  quality_ = stepQuality(step);
  ++changes_;
  settle_ = settings_.settleFrames;
  return true;
}

}  // namespace ape
