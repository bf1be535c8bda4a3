#pragma once
// The operating system's real-time clock at 100-nanosecond resolution, with local
// time taken from the process's time zone (the TZ variable or the system setting).

#include "platform/store/clock.h"

namespace ape {

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  DateTime utcNow() const override;

  // The one instance Clock::current() falls back to.
  static SystemClock& instance();
};

}  // namespace ape
