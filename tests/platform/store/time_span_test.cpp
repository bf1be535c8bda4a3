/*
 * Checks a signed duration held as a count of ticks, where one second is ten million. The tests
 * cover splitting a span into components, building one from fractional units, reading it back as
 * fractional totals, and arithmetic and ordering. Two rules run through them: conversion from
 * double rounds to the nearest tick, and results beyond the limits stick at max() or min() instead
 * of wrapping.
 */
#include "platform/store/time_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ape {
namespace {

constexpr int64_t kMs = TimeSpan::kTicksPerMillisecond;
constexpr int64_t kSecond = TimeSpan::kTicksPerSecond;
constexpr int64_t kMinute = TimeSpan::kTicksPerMinute;
constexpr int64_t kHour = TimeSpan::kTicksPerHour;
constexpr int64_t kDay = TimeSpan::kTicksPerDay;

struct ComponentCase {
  int64_t ticks;
  int days, hours, minutes, seconds, milliseconds;
};

TEST(TimeSpanTest, ComponentsCarryTheSignOfTheSpan) {
  // Components truncate toward zero and share the span's sign: minus 90 minutes is 0 days, -1 hour
  // and -30 minutes, not -1 day plus 22 hours 30 minutes. A single tick either way is below a
  // millisecond, so all its components are 0.
  const ComponentCase cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0, 0},
      {kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 5 * kMs, 1, 2, 3, 4, 5},
      {-(kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 5 * kMs), -1, -2, -3, -4, -5},
      {-(kHour + 30 * kMinute), 0, -1, -30, 0, 0},
      {-1, 0, 0, 0, 0, 0},
      {-kMs, 0, 0, 0, 0, -1},
      {25 * kHour, 1, 1, 0, 0, 0},
      {-25 * kHour, -1, -1, 0, 0, 0},
      {10'000 * kDay - 1, 9'999, 23, 59, 59, 999},
  };
  for (const ComponentCase& c : cases) {
    const TimeSpan span(c.ticks);
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(span.days(), c.days);
    EXPECT_EQ(span.hours(), c.hours);
    EXPECT_EQ(span.minutes(), c.minutes);
    EXPECT_EQ(span.seconds(), c.seconds);
    EXPECT_EQ(span.milliseconds(), c.milliseconds);
  }
}

TEST(TimeSpanTest, FactoriesRoundToTheNearestTick) {
  // 0.1 has no exact binary form, so truncating instead of rounding could lose a tick in
  // conversions like these.
  EXPECT_EQ(TimeSpan::fromSeconds(0.1).ticks(), kSecond / 10);
  EXPECT_EQ(TimeSpan::fromSeconds(1e-7).ticks(), 1);
  // This is 0.4 of a tick, which rounds down to nothing.
  EXPECT_EQ(TimeSpan::fromSeconds(0.4e-7).ticks(), 0);
  EXPECT_EQ(TimeSpan::fromSeconds(-0.7).ticks(), -7 * kSecond / 10);
  EXPECT_EQ(TimeSpan::fromMilliseconds(1.5).ticks(), 15'000);
  EXPECT_EQ(TimeSpan::fromMinutes(1.5).ticks(), 90 * kSecond);
  EXPECT_EQ(TimeSpan::fromHours(-0.25).ticks(), -15 * kMinute);
  EXPECT_EQ(TimeSpan::fromDays(1.0 / 3.0).ticks(), 8 * kHour);
}

TEST(TimeSpanTest, TotalsAreFractionalCounts) {
  const TimeSpan span = TimeSpan::fromHours(36) + TimeSpan::fromMinutes(30);
  // 36 hours are 1.5 days, and the extra 30 minutes are 1/48 of a day.
  EXPECT_DOUBLE_EQ(span.totalDays(), 1.5 + 1.0 / 48.0);
  EXPECT_DOUBLE_EQ(span.totalHours(), 36.5);
  EXPECT_DOUBLE_EQ(span.totalMinutes(), 36.5 * 60);
  EXPECT_DOUBLE_EQ(span.totalSeconds(), 36.5 * 3600);
  EXPECT_DOUBLE_EQ(span.totalMilliseconds(), 36.5 * 3600 * 1000);
  EXPECT_DOUBLE_EQ(TimeSpan(-5'000'000).totalSeconds(), -0.5);
}

TEST(TimeSpanTest, OutOfRangeValuesSaturate) {
  EXPECT_EQ(TimeSpan::fromSeconds(1e300), TimeSpan::max());
  EXPECT_EQ(TimeSpan::fromDays(-1e300), TimeSpan::min());
  EXPECT_EQ(TimeSpan::fromSeconds(std::numeric_limits<double>::infinity()), TimeSpan::max());
  // NaN is neither above nor below a limit, so it needs its own outcome, zero.
  EXPECT_EQ(TimeSpan::fromSeconds(std::nan("")), TimeSpan::zero());
  EXPECT_EQ(TimeSpan::max() + TimeSpan(1), TimeSpan::max());
  EXPECT_EQ(TimeSpan::min() - TimeSpan(1), TimeSpan::min());
  EXPECT_EQ(TimeSpan::min() + TimeSpan(-1), TimeSpan::min());
  EXPECT_EQ(TimeSpan::max() - TimeSpan(-1), TimeSpan::max());
  // An int64_t has one more negative value than positive ones, so plain negation of its minimum
  // would overflow.
  EXPECT_EQ(-TimeSpan::min(), TimeSpan::max());
  // Near the limits, arithmetic that stays in range is exact.
  EXPECT_EQ((TimeSpan::max() - TimeSpan(5)) + TimeSpan(5), TimeSpan::max());
}

TEST(TimeSpanTest, ArithmeticAndOrdering) {
  const TimeSpan hour = TimeSpan::fromHours(1);
  const TimeSpan minute = TimeSpan::fromMinutes(1);
  TimeSpan total = hour;
  total += minute;
  total -= TimeSpan::fromSeconds(30);
  // One hour plus 60 seconds minus 30 seconds.
  EXPECT_EQ(total.ticks(), kHour + 30 * kSecond);
  EXPECT_EQ((minute - hour).ticks(), -59 * kMinute);
  EXPECT_EQ(-hour, TimeSpan::zero() - hour);
  EXPECT_LT(minute, hour);
  EXPECT_GT(minute, -hour);
  EXPECT_LE(hour, hour);
  EXPECT_NE(hour, minute);
}

}  // namespace
}  // namespace ape
