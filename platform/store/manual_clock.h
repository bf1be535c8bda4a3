#pragma once
// A clock that only moves when told to, for tests and replays.

#include "platform/store/clock.h"

namespace ape {

class ManualClock final : public Clock {
 public:
  // Starts at `localNow` (its kind is replaced by Local) with local time
  // `utcOffset` ahead of UTC.
  explicit ManualClock(DateTime localNow = DateTime(2000, 1, 1), TimeSpan utcOffset = TimeSpan())
      : now_(localNow.ticks(), DateTimeKind::Local), utcOffset_(utcOffset) {}

  DateTime now() const override { return now_; }
  DateTime utcNow() const override;

  void set(DateTime localNow) { now_ = DateTime(localNow.ticks(), DateTimeKind::Local); }
  void advance(TimeSpan span) { now_ += span; }
  void setUtcOffset(TimeSpan utcOffset) { utcOffset_ = utcOffset; }

 private:
  DateTime now_;
  TimeSpan utcOffset_;
};

}  // namespace ape
