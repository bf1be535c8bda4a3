/*
 * Derives the game's time from a fixed start, the unscaled time elapsed since then and the sum of
 * all jumps. utcNow() is now() less a zone offset frozen at construction, so a jump moves both
 * alike.
 */
#include "app/run_clock.h"

#include <cmath>
#include <memory>

#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/store/system_clock.h"

namespace ape {

RunClock::RunClock(DateTime start)
    : start_(start.ticks(), DateTimeKind::Local), startSeconds_(Time::unscaledTime()) {
  // Zones are whole minutes; rounding drops the moment between the two readings.
  SystemClock& machine = SystemClock::instance();
  // On a machine two hours ahead of UTC, a reading of 119.9999 minutes rounds to 120.
  double minutes = TimeSpan(machine.now().ticks() - machine.utcNow().ticks()).totalMinutes();
  utcOffset_ = TimeSpan::fromMinutes(std::round(minutes));
}

DateTime RunClock::now() const {
  // Started at 10:00, advanced by 30 minutes and run for 90 s, this gives 10:31:30.
  DateTime t = start_ + shift_ + TimeSpan::fromSeconds(Time::unscaledTime() - startSeconds_);
  return DateTime(t.ticks(), DateTimeKind::Local);
}

DateTime RunClock::utcNow() const {
  DateTime t = now() - utcOffset_;
  return DateTime(t.ticks(), DateTimeKind::Utc);
}

RunClock& RunClock::install(Runtime& runtime, DateTime start) {
  RunClock& clock = runtime.provide<RunClock>(std::make_unique<RunClock>(start));
  Clock::install(&clock);
  return clock;
}

void RunClock::advanceCurrent(TimeSpan span) {
  Runtime& runtime = Runtime::current();
  RunClock* clock = runtime.service<RunClock>();
  // Later calls find the clock installed here, so two jumps of +1d add up to two days.
  if (clock == nullptr) clock = &install(runtime, Clock::current().now());
  clock->advance(span);
}

}  // namespace ape
