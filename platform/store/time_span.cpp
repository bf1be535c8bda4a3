/*
 * Converts between real unit counts and whole ticks, and does the span arithmetic. The conversions
 * into ticks share one helper that rounds and clamps a double, while the operators detect integer
 * overflow before it can wrap.
 */
#include "platform/store/time_span.h"

#include <cmath>

namespace ape {
namespace {

// 2^63 as a double; every double at or above it is out of range for int64_t.
constexpr double kTickLimit = 9223372036854775808.0;

TimeSpan fromUnits(double value, int64_t ticksPerUnit) {
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // NaN is tested first because it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(ticks)) return TimeSpan::zero();
  if (ticks >= kTickLimit) return TimeSpan::max();
  // Strict, unlike the upper test, because -2^63 itself fits in int64_t.
  if (ticks < -kTickLimit) return TimeSpan::min();
  return TimeSpan(static_cast<int64_t>(ticks));
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  // A sum overflows only when both operands have the same sign, so b alone tells which end was
  // passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

int64_t saturatingSub(int64_t a, int64_t b) {
  int64_t difference = 0;
  // A difference overflows only when the signs differ, so a negative b means too large: 0 -
  // INT64_MIN gives INT64_MAX.
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? INT64_MAX : INT64_MIN;
  return difference;
}

}  // namespace

TimeSpan TimeSpan::fromMilliseconds(double milliseconds) {
  return fromUnits(milliseconds, kTicksPerMillisecond);
}
TimeSpan TimeSpan::fromSeconds(double seconds) {
  return fromUnits(seconds, kTicksPerSecond);
}
TimeSpan TimeSpan::fromMinutes(double minutes) {
  return fromUnits(minutes, kTicksPerMinute);
}
TimeSpan TimeSpan::fromHours(double hours) {
  return fromUnits(hours, kTicksPerHour);
}
TimeSpan TimeSpan::fromDays(double days) {
  return fromUnits(days, kTicksPerDay);
}

double TimeSpan::totalMilliseconds() const {
  return static_cast<double>(ticks_) / kTicksPerMillisecond;
}
double TimeSpan::totalSeconds() const {
  return static_cast<double>(ticks_) / kTicksPerSecond;
}
double TimeSpan::totalMinutes() const {
  return static_cast<double>(ticks_) / kTicksPerMinute;
}
double TimeSpan::totalHours() const {
  return static_cast<double>(ticks_) / kTicksPerHour;
}
double TimeSpan::totalDays() const {
  return static_cast<double>(ticks_) / kTicksPerDay;
}

TimeSpan TimeSpan::operator-() const {
  // INT64_MIN has no positive counterpart, so negating min() gives max(), and negating that gives
  // min() plus one tick.
  return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_);
}
TimeSpan TimeSpan::operator+(TimeSpan other) const {
  return TimeSpan(saturatingAdd(ticks_, other.ticks_));
}
TimeSpan TimeSpan::operator-(TimeSpan other) const {
  return TimeSpan(saturatingSub(ticks_, other.ticks_));
}

}  // namespace ape
