/*
 * Checks calendar arithmetic on a count of 100 ns ticks from 0001-01-01, together with its text
 * and binary forms. Known dates pin the tick counts first, and a walk over the whole calendar then
 * extends that to every day. The remaining tests cover the edges: tryCreate refuses impossible
 * fields while the constructors clamp them, arithmetic stops at both ends of the calendar, and the
 * kind travels with a value without affecting comparison. Both saved forms are checked by reading
 * back what was written.
 */
#include "platform/store/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/store/random.h"

namespace ape {
namespace {

constexpr int64_t kDay = TimeSpan::kTicksPerDay;

// A date as separate fields next to the ticks, day of year and weekday it must give, so one row
// tests both directions of the conversion.
struct KnownDate {
  int year, month, day, hour, minute, second, millisecond;
  int64_t ticks;
  int dayOfYear;
  DayOfWeek dayOfWeek;
};

// Tick counts and weekdays worked out independently of this code.
const KnownDate kKnownDates[] = {
    {1, 1, 1, 0, 0, 0, 0, 0, 1, DayOfWeek::Monday},
    {1, 12, 31, 0, 0, 0, 0, 364 * kDay, 365, DayOfWeek::Monday},
    {4, 2, 29, 0, 0, 0, 0, (3 * 365 + 59) * kDay, 60, DayOfWeek::Sunday},
    {1600, 12, 31, 0, 0, 0, 0, 504'910'368'000'000'000, 366, DayOfWeek::Sunday},
    {1900, 3, 1, 0, 0, 0, 0, 599'317'056'000'000'000, 60, DayOfWeek::Thursday},
    {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000, 1, DayOfWeek::Thursday},
    {2000, 1, 1, 0, 0, 0, 0, 630'822'816'000'000'000, 1, DayOfWeek::Saturday},
    {2000, 2, 29, 0, 0, 0, 0, 630'873'792'000'000'000, 60, DayOfWeek::Tuesday},
    {2024, 3, 10, 13, 45, 12, 250, 638'456'751'122'500'000, 70, DayOfWeek::Sunday},
    {2100, 12, 31, 0, 0, 0, 0, 662'694'912'000'000'000, 365, DayOfWeek::Friday},
    {9999, 12, 31, 23, 59, 59, 999, DateTime::kMaxTicks - 9'999, 365, DayOfWeek::Friday},
};

TEST(DateTimeTest, KnownDatesHaveKnownTicksAndFields) {
  for (const KnownDate& k : kKnownDates) {
    // Names the date in every failure message from this pass of the loop.
    SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + "-" +
                 std::to_string(k.day));
    // Fields to ticks first. The optional is checked fatally because the next line reads through
    // it.
    const std::optional<DateTime> made =
        DateTime::tryCreate(k.year, k.month, k.day, k.hour, k.minute, k.second, k.millisecond);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->ticks(), k.ticks);

    // Then ticks to fields, starting from the table's number and not from the value just made, so
    // an error in one direction cannot cancel an error in the other.
    const DateTime t(k.ticks);
    EXPECT_EQ(t.year(), k.year);
    EXPECT_EQ(t.month(), k.month);
    EXPECT_EQ(t.day(), k.day);
    EXPECT_EQ(t.hour(), k.hour);
    EXPECT_EQ(t.minute(), k.minute);
    EXPECT_EQ(t.second(), k.second);
    EXPECT_EQ(t.millisecond(), k.millisecond);
    EXPECT_EQ(t.dayOfYear(), k.dayOfYear);
    EXPECT_EQ(t.dayOfWeek(), k.dayOfWeek);
  }
}

// Walks every day of the calendar: each day's fields must follow from the previous
// day's, and building the date from its fields must give back the same tick count.
TEST(DateTimeTest, EveryDayOfTheCalendarRoundTrips) {
  int year = 1, month = 1, day = 1, dayOfYear = 1;
  // Whole days only: the last tick of the calendar falls within its last day, so the division
  // gives that day's number, counted from 0.
  const int64_t lastDay = DateTime::kMaxTicks / kDay;
  int mismatches = 0;
  // Stops after five mismatches, since one wrong rule would otherwise report failures for millions
  // of days.
  for (int64_t n = 0; n <= lastDay && mismatches < 5; ++n) {
    const DateTime t(n * kDay);
    // Day 0 is a Monday and Sunday counts as 0, so the weekday is (n + 1) % 7: day 0 gives 1, day
    // 6 gives 0.
    if (t.year() != year || t.month() != month || t.day() != day || t.dayOfYear() != dayOfYear ||
        static_cast<int>(t.dayOfWeek()) != (n + 1) % 7 ||
        DateTime::tryCreate(year, month, day)->ticks() != n * kDay) {
      ADD_FAILURE() << "day " << n << " is " << t.toString() << ", expected " << year << "-"
                    << month << "-" << day;
      ++mismatches;
    }
    ++dayOfYear;
    // The expected date is stepped with daysInMonth(), so the walk is only as good as that method;
    // the leap year test checks it separately.
    if (++day > DateTime::daysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        dayOfYear = 1;
        ++year;
      }
    }
  }
  // The step after 9999-12-31 leads to year 10000. Any other value means that the walk ended early
  // or the month lengths do not add up.
  EXPECT_EQ(year, 10000);
}

TEST(DateTimeTest, LeapYearRules) {
  // A year divisible by 100 is a leap year only if 400 divides it too: 2000 and 2400 are, 1900 and
  // 2100 are not.
  EXPECT_TRUE(DateTime::isLeapYear(2000));
  EXPECT_TRUE(DateTime::isLeapYear(2024));
  EXPECT_TRUE(DateTime::isLeapYear(2400));
  EXPECT_FALSE(DateTime::isLeapYear(1900));
  EXPECT_FALSE(DateTime::isLeapYear(2023));
  EXPECT_FALSE(DateTime::isLeapYear(2100));
  EXPECT_EQ(DateTime::daysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::daysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::daysInMonth(2023, 4), 30);
  // A month out of range has no days, so no day can be valid in it.
  EXPECT_EQ(DateTime::daysInMonth(2023, 13), 0);
}

struct FieldsCase {
  int year, month, day, hour, minute, second, millisecond;
};

TEST(DateTimeTest, TryCreateRejectsImpossibleFields) {
  // Most rows break a single field by the smallest step past its limit, on either side, so a limit
  // that is off by one shows up.
  const FieldsCase invalid[] = {
      {2001, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2023, 4, 31, 0, 0, 0, 0},
      {2023, 1, 32, 0, 0, 0, 0}, {2023, 1, 0, 0, 0, 0, 0},  {2023, 0, 1, 0, 0, 0, 0},
      {2023, 13, 1, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
      {-5, 1, 1, 0, 0, 0, 0},    {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, -1, 0, 0, 0},
      {2023, 1, 1, 0, 60, 0, 0}, {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 1, 0, 0, 0, 1000},
      {2023, 1, 1, 0, 0, -1, 0}, {2023, 1, 1, 0, 0, 0, -1},
  };
  for (const FieldsCase& f : invalid) {
    EXPECT_FALSE(
        DateTime::tryCreate(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond))
        << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
        << f.second << "." << f.millisecond;
  }
  // The other side of the same limits: leap days in years divisible by 400, and the last
  // millisecond that the fields can express.
  EXPECT_TRUE(DateTime::tryCreate(2000, 2, 29));
  EXPECT_TRUE(DateTime::tryCreate(2400, 2, 29));
  EXPECT_TRUE(DateTime::tryCreate(9999, 12, 31, 23, 59, 59, 999));
}

TEST(DateTimeTest, CheckedConstructorClampsEachField) {
  // Unlike tryCreate, this constructor always gives a date. The day's limit depends on the year
  // and month, so those have to be clamped first: month 13, day 40 becomes month 12, then day 31.
  struct Case {
    FieldsCase given;
    const char* expected;
  };
  // Fields are clamped one by one and never carried over: 75 minutes becomes 59 and does not add
  // an hour.
  const Case cases[] = {
      {{2001, 2, 29, 0, 0, 0, 0}, "2001-02-28 00:00:00"},
      {{2024, 13, 40, 0, 0, 0, 0}, "2024-12-31 00:00:00"},
      {{0, 0, 0, 0, 0, 0, 0}, "0001-01-01 00:00:00"},
      {{12000, 6, 15, 30, 75, 99, 5000}, "9999-06-15 23:59:59.9990000"},
      {{2023, 6, 15, -3, -1, -1, -1}, "2023-06-15 00:00:00"},
  };
  for (const Case& c : cases) {
    const FieldsCase& f = c.given;
    EXPECT_EQ(
        DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond).toString(),
        c.expected);
  }
  // The tick constructor clamps as well, to the first and last tick of the calendar.
  EXPECT_EQ(DateTime(-5).ticks(), 0);
  EXPECT_EQ(DateTime(DateTime::kMaxTicks + 1).ticks(), DateTime::kMaxTicks);
}

TEST(DateTimeTest, DateIsMidnightOfTheSameDayAndKeepsTheKind) {
  const DateTime t(2024, 3, 10, 13, 45, 12, 500, DateTimeKind::Local);
  const DateTime midnight = t.date();
  EXPECT_EQ(midnight, DateTime(2024, 3, 10));
  // Checked on its own, because the comparison above ignores the kind.
  EXPECT_EQ(midnight.kind(), DateTimeKind::Local);
  EXPECT_EQ(t.timeOfDay(), t - midnight);
  EXPECT_EQ(DateTime(2024, 3, 10).date(), DateTime(2024, 3, 10));
}

TEST(DateTimeTest, ArithmeticCrossesMonthAndLeapYearBoundaries) {
  struct Case {
    DateTime from;
    double days;
    const char* expected;
  };
  // The expected text also shows accuracy: 1.0 / 24 has no exact binary value, yet the sum must
  // hit midnight to the tick or a fraction would be printed. Adding 365 days to a leap day lands
  // on 28 February, since days are counted and not years.
  const Case cases[] = {
      {DateTime(2024, 2, 28), 1, "2024-02-29 00:00:00"},
      {DateTime(2024, 2, 28), 2, "2024-03-01 00:00:00"},
      {DateTime(2023, 2, 28), 1, "2023-03-01 00:00:00"},
      {DateTime(1900, 2, 28), 1, "1900-03-01 00:00:00"},
      {DateTime(2000, 2, 28), 1, "2000-02-29 00:00:00"},
      {DateTime(2024, 3, 1), -1, "2024-02-29 00:00:00"},
      {DateTime(2023, 12, 31, 23, 0, 0), 1.0 / 24, "2024-01-01 00:00:00"},
      {DateTime(2024, 1, 1), -0.5, "2023-12-31 12:00:00"},
      {DateTime(2024, 2, 29), 365, "2025-02-28 00:00:00"},
      {DateTime(2024, 2, 29), 366, "2025-03-01 00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.addDays(c.days).toString(), c.expected)
        << c.from.toString() << " + " << c.days << " days";
  }
  // The span from March 2023 to March 2024 contains 29 February 2024, hence 366. Reversing the
  // order of the dates negates the count.
  EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2023, 3, 1)).days(), 366);
  EXPECT_EQ((DateTime(2023, 3, 1) - DateTime(2022, 3, 1)).days(), 365);
  EXPECT_EQ((DateTime(2022, 3, 1) - DateTime(2023, 3, 1)).days(), -365);
  EXPECT_EQ(DateTime(2024, 1, 1).addHours(-1).toString(), "2023-12-31 23:00:00");
  EXPECT_EQ(DateTime(2024, 1, 1).addMinutes(90).toString(), "2024-01-01 01:30:00");
  EXPECT_EQ(DateTime(2024, 1, 1).addSeconds(0.5).toString(), "2024-01-01 00:00:00.5000000");
  // One tick before midnight borrows through every field, down to the seventh decimal.
  EXPECT_EQ((DateTime(2024, 1, 1) - TimeSpan(1)).toString(), "2023-12-31 23:59:59.9999999");
}

TEST(DateTimeTest, ArithmeticKeepsTheKindAndClampsAtTheEnds) {
  const DateTime local(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(local.addDays(3).kind(), DateTimeKind::Local);
  EXPECT_EQ((local - TimeSpan::fromHours(1)).kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::maxValue().addDays(1), DateTime::maxValue());
  // The longest spans must stop at the ends too, so the sum may not be allowed to wrap round
  // before it is clamped.
  EXPECT_EQ(DateTime::maxValue() + TimeSpan::max(), DateTime::maxValue());
  EXPECT_EQ(DateTime::minValue() - TimeSpan(1), DateTime::minValue());
  EXPECT_EQ(DateTime::minValue() + TimeSpan::min(), DateTime::minValue());
  // The whole calendar fits in one span, so subtracting two dates needs no clamping.
  EXPECT_EQ(DateTime::maxValue() - DateTime::minValue(), TimeSpan(DateTime::kMaxTicks));
}

TEST(DateTimeTest, ComparisonsUseTicksOnly) {
  const DateTime utc(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  const DateTime local(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(utc, local);
  // One tick is enough to order two values, whatever their kinds.
  EXPECT_LT(utc, local + TimeSpan(1));
  EXPECT_GT(utc, local - TimeSpan(1));
  EXPECT_LE(DateTime(2023, 12, 31), DateTime(2024, 1, 1));
}

TEST(DateTimeTest, BinaryFormKeepsTicksLowAndKindHigh) {
  const DateTimeKind kinds[] = {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local};
  // Both ends of the range, plus values with a nonzero lowest digit that would be lost if the
  // ticks passed through a double.
  const int64_t ticks[] = {0, 1, 621'355'968'000'000'000, 638'456'715'122'500'001,
                           DateTime::kMaxTicks};
  for (const DateTimeKind kind : kinds) {
    for (const int64_t t : ticks) {
      const DateTime original(t, kind);
      const int64_t binary = original.toBinary();
      const uint64_t bits = static_cast<uint64_t>(binary);
      // The kind takes the top two bits and the ticks the lower 62. The largest tick count, about
      // 3.16e18, stays below 2^62, about 4.61e18, so the two never overlap.
      EXPECT_EQ(bits >> 62, static_cast<uint64_t>(kind));
      EXPECT_EQ(bits & ((uint64_t{1} << 62) - 1), static_cast<uint64_t>(t));
      // Local is kind 2, which sets the sign bit. Code that handles saved values must therefore
      // accept negative numbers.
      EXPECT_EQ(binary < 0, kind == DateTimeKind::Local);

      // The game saves the value as decimal text.
      const DateTime decoded = DateTime::fromBinary(std::stoll(std::to_string(binary)));
      EXPECT_EQ(decoded.ticks(), t);
      EXPECT_EQ(decoded.kind(), kind);
    }
  }
}

TEST(DateTimeTest, BinaryFormDecodesSavedText) {
  // 1970-01-01 00:00:00 Local, as saved: 2^63 (kind 2 in the top bits) wraps negative.
  const DateTime local = DateTime::fromBinary(std::stoll("-8602016068854775808"));
  EXPECT_EQ(local.kind(), DateTimeKind::Local);
  EXPECT_EQ(local.toString(), "1970-01-01 00:00:00");
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Local).toBinary(),
            std::stoll("-8602016068854775808"));

  // Kind 1 adds 2^62: 4611686018427387904 + 621355968000000000 gives this number, which stays
  // positive.
  const DateTime utc = DateTime::fromBinary(std::stoll("5233041986427387904"));
  EXPECT_EQ(utc.kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc.toString(), "1970-01-01 00:00:00");

  // The unused top-bit pattern reads as Local; tick counts past the calendar clamp.
  const uint64_t pattern3 = (uint64_t{3} << 62) | 42;
  EXPECT_EQ(DateTime::fromBinary(static_cast<int64_t>(pattern3)).kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::fromBinary(static_cast<int64_t>(pattern3)).ticks(), 42);
  // All 62 tick bits are set and the kind bits are clear, a count well past the end of the
  // calendar.
  EXPECT_EQ(DateTime::fromBinary((int64_t{1} << 62) - 1).ticks(), DateTime::kMaxTicks);
}

TEST(DateTimeTest, TextFormWritesAFractionOnlyWhenThereIsOne) {
  struct Case {
    DateTime value;
    const char* text;
  };
  // The fraction is either absent or exactly seven digits long: 120 ms is written as .1200000, and
  // a single tick as .0000001.
  const Case cases[] = {
      {DateTime(), "0001-01-01 00:00:00"},
      {DateTime(2024, 3, 10, 9, 5, 7), "2024-03-10 09:05:07"},
      {DateTime(2024, 3, 10, 9, 5, 7) + TimeSpan(1), "2024-03-10 09:05:07.0000001"},
      {DateTime(2024, 3, 10, 9, 5, 7, 120), "2024-03-10 09:05:07.1200000"},
      {DateTime::maxValue(), "9999-12-31 23:59:59.9999999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.toString(), c.text);
    const std::optional<DateTime> parsed = DateTime::parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->ticks(), c.value.ticks()) << c.text;
    // The text carries no kind, so parsing gives Local even though the values written here had
    // another one.
    EXPECT_EQ(parsed->kind(), DateTimeKind::Local);
  }
}

TEST(DateTimeTest, ParsingTheTextFormGivesTheSameTicks) {
  // A fixed seed, so a failing date turns up again on the next run.
  Random random(2024);
  for (int i = 0; i < 2000; ++i) {
    // Whole seconds half of the time, so both text forms are covered.
    int64_t ticks = (int64_t{random.range(0, 3'155'378)} * 1'000'000'000'000) +
                    int64_t{random.range(0, 1'000'000)} * 1'000'000 + random.range(0, 1'000'000);
    // Dropping the remainder leaves a whole second, which is written without a fraction.
    if (i % 2 == 0) ticks -= ticks % TimeSpan::kTicksPerSecond;
    const DateTime original(ticks, DateTimeKind::Utc);
    const std::optional<DateTime> parsed = DateTime::parse(original.toString());
    ASSERT_TRUE(parsed.has_value()) << original.toString();
    // Ticks only: the original is UTC and the parsed value is Local.
    EXPECT_EQ(parsed->ticks(), original.ticks()) << original.toString();
  }
}

TEST(DateTimeTest, ParseRejectsMalformedText) {
  // Held as string views so that the last entry keeps its full 19 characters, the length of a
  // valid date and time. Its final character is a zero byte, so only the digit check can turn it
  // down.
  const std::string_view malformed[] = {
      "",
      "2024-03-10",
      "2024-03-10 09:05",
      "2024-03-10 09:05:07 ",
      " 2024-03-10 09:05:07",
      "2024-03-10T09:05:07",
      "2024/03/10 09:05:07",
      "2024-3-10 09:05:07",
      "24-03-10 09:05:07",
      "+024-03-10 09:05:07",
      "2024-03-1a 09:05:07",
      "2024-03-10 09:05:0x",
      "0000-01-01 00:00:00",
      "2024-00-10 09:05:07",
      "2024-13-10 09:05:07",
      "2024-02-30 09:05:07",
      "2023-02-29 09:05:07",
      "2024-04-31 09:05:07",
      "2024-03-00 09:05:07",
      "2024-03-10 24:00:00",
      "2024-03-10 09:60:07",
      "2024-03-10 09:05:60",
      "2024-03-10 09:05:07.",
      "2024-03-10 09:05:07.123",
      "2024-03-10 09:05:07.12345678",
      "2024-03-10 09:05:07.123456x",
      "2024-03-10 09:05:07,1234567",
      "2024-03-10 09:05:07.-123456",
      "2024-03-10 09:05:07Z",
      std::string_view("2024-03-10 09:05:0\0", 19),
  };
  for (std::string_view text : malformed) {
    // Nothing is trimmed, completed or clamped: a stray space, a short field or an impossible day
    // fails the whole text.
    EXPECT_FALSE(DateTime::parse(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace ape
