#pragma once
// A signed length of time counted in 100-nanosecond ticks, the unit DateTime uses.
//
// Arithmetic saturates at the largest and smallest representable spans instead of
// wrapping, so a runaway timer cannot turn into a negative duration.

#include <compare>
#include <cstdint>

namespace ape {

class TimeSpan {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

  // Convert from a real count of units, rounded to the nearest tick. NaN gives zero;
  // values beyond the range saturate at max() / min().
  static TimeSpan fromMilliseconds(double milliseconds);
  static TimeSpan fromSeconds(double seconds);
  static TimeSpan fromMinutes(double minutes);
  static TimeSpan fromHours(double hours);
  static TimeSpan fromDays(double days);

  static constexpr TimeSpan zero() { return TimeSpan(); }
  static constexpr TimeSpan max() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan min() { return TimeSpan(INT64_MIN); }

  constexpr int64_t ticks() const { return ticks_; }

  double totalMilliseconds() const;
  double totalSeconds() const;
  double totalMinutes() const;
  double totalHours() const;
  double totalDays() const;

  // The span split into whole days plus an hour/minute/second/millisecond remainder.
  // Every component carries the sign of the span: -1.5 hours is hours() == -1,
  // minutes() == -30.
  int days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  int hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  int minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

  TimeSpan operator-() const;
  TimeSpan operator+(TimeSpan other) const;
  TimeSpan operator-(TimeSpan other) const;
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace ape
