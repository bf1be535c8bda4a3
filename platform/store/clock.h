#pragma once
// Where the game reads the date and time. Game code asks Clock::current() instead of
// the operating system, so tests can install a ManualClock and control "now".

#include "platform/store/date_time.h"

namespace ape {

class Clock {
 public:
  virtual ~Clock() = default;

  // Local wall-clock time, kind Local.
  virtual DateTime now() const = 0;
  // The same instant in UTC, kind Utc.
  virtual DateTime utcNow() const = 0;

  // The current runtime's clock when it was given one; else the clock installed while no
  // runtime was live (store tests without a runtime); else the system clock.
  static Clock& current();
  // Makes `clock` the current one (not owned; it must outlive its installation): the
  // current runtime's when one is live, so two runs keep their own. nullptr restores the
  // system clock. Main thread only.
  static void install(Clock* clock);
};

}  // namespace ape
