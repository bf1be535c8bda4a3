#pragma once
// FrameStats: frame times of a run and where they went (--frame-stats). Each frame is
// timed from just before Runtime::frame to just after the window's swap; the time each
// subsystem spent in its calls (Subsystem::busySeconds) is grouped into physics, audio
// and render, and the rest of the frame is the game's own work.

#include <chrono>
#include <string>
#include <vector>

namespace ape {

class Runtime;

class FrameStats {
 public:
  explicit FrameStats(Runtime& runtime) : runtime_(runtime) {}

  void beginFrame();
  // Time spent outside the runtime that belongs to drawing (the swap).
  void endFrame(double extraRenderSeconds = 0);
  std::size_t frames() const { return totals_.size(); }
  // "frame stats: N frames; frame time min .. ms, median .. ms, p99 .. ms; per frame: game
  // .. ms, physics .. ms, audio .. ms, render .. ms".
  std::string summary() const;

 private:
  struct Split {
    double physics = 0, audio = 0, render = 0;
  };
  Split busy() const;

  Runtime& runtime_;
  std::chrono::steady_clock::time_point started_;
  Split before_;
  std::vector<double> totals_;  // seconds per frame
  Split sum_;
};

}  // namespace ape
