#pragma once
// RunClock: the game's clock when a run is told what time it is (--now) or a script moves
// time on (`clock +1d`). It starts at a given local time and runs on with the run's
// unscaled time (virtual in headless runs, so they repeat exactly); jumps add to it. The
// run owns it as a service and installs it as its Clock.

#include "platform/store/clock.h"

namespace ape {

class Runtime;

class RunClock final : public Clock {
 public:
  // Local time `start` at the current unscaled time of the running runtime.
  explicit RunClock(DateTime start);

  DateTime now() const override;
  DateTime utcNow() const override;

  void advance(TimeSpan span) { shift_ += span; }

  // Starts `runtime` on a RunClock at `start` and installs it.
  static RunClock& install(Runtime& runtime, DateTime start);
  // Moves the current run's clock on by `span`; a run on the machine's clock first gets a
  // RunClock at the machine's time.
  static void advanceCurrent(TimeSpan span);

 private:
  DateTime start_;
  double startSeconds_ = 0;
  TimeSpan shift_;
  TimeSpan utcOffset_;  // local time minus UTC, taken from the machine at the start
};

}  // namespace ape
