/*
 * Converts between one tick count and calendar fields, and between that count and its text and
 * 64-bit saved forms. Fields pass through composeTicks, which turns them into a day count plus the
 * time of day; the date getters and toString redo the reverse split in civilFromDays on each call,
 * since nothing is cached. Fields are checked or clamped before composing and raw ticks are
 * clamped on construction, so ticks_ stays within 0..kMaxTicks. The divisions, table lookups and
 * bit packing rely on that range.
 */
#include "platform/store/date_time.h"

#include <algorithm>
#include <cstdio>

namespace ape {
namespace {

constexpr int kDaysPerYear = 365;
// These come to 1461, 36524 and 146097 days: a century loses one leap day, and a 400-year cycle
// gets one back.
constexpr int kDaysPer4Years = 4 * kDaysPerYear + 1;
constexpr int kDaysPer100Years = 25 * kDaysPer4Years - 1;
constexpr int kDaysPer400Years = 4 * kDaysPer100Years + 1;

// kMaxTicks is below 2^62, so a valid tick count never reaches the two kind bits above this mask.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;

// Days before the first of each month (index 0 = January), plus the year length.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Days from 0001-01-01 to the given valid date.
int64_t daysFromCivil(int year, int month, int day) {
  const int64_t y = year - 1;
  // The quotients count the leap days in the completed years. For 2000-03-01, y is 1999: 729635 +
  // 499 - 19 + 4 + 60 + 1 - 1 = 730179.
  return y * kDaysPerYear + y / 4 - y / 100 + y / 400 +
         kDaysBeforeMonth[DateTime::isLeapYear(year)][month - 1] + day - 1;
}

struct Civil {
  int year;
  int month;
  int day;
  int dayOfYear;  // 1-based
};

// Splits a day count into 400-, 100-, 4- and 1-year cycles. The last year of a
// 4-year cycle and the last century of a 400-year cycle are one day longer, which is
// why the 100- and 1-year quotients are capped at 3.
Civil civilFromDays(int64_t days) {
  int n = static_cast<int>(days);
  const int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  // For 2000-12-31 (day 730484) n is 146096 here and the plain quotient would be 4; capped, the
  // parts are 4, 3, 24 and 3, giving year 2000 with n = 365.
  const int y100 = std::min(n / kDaysPer100Years, 3);
  n -= y100 * kDaysPer100Years;
  const int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  const int y1 = std::min(n / kDaysPerYear, 3);
  n -= y1 * kDaysPerYear;

  Civil c{};
  c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  c.dayOfYear = n + 1;
  const int* before = kDaysBeforeMonth[DateTime::isLeapYear(c.year)];
  int month = 1;
  // Stops by month 12 at the latest, because n is less than the year length held in the table's
  // last entry.
  while (n >= before[month])
    ++month;
  c.month = month;
  c.day = n - before[month - 1] + 1;
  return c;
}

// Does no checking: the callers clamp or validate first, since month - 1 indexes the table
// directly.
int64_t composeTicks(int year, int month, int day, int hour, int minute, int second,
                     int millisecond) {
  return daysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
         minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
         millisecond * TimeSpan::kTicksPerMillisecond;
}

// Reads exactly `count` decimal digits starting at `pos`; -1 if any is not a digit.
int readDigits(std::string_view text, size_t pos, size_t count) {
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind)
    : ticks_(std::clamp<int64_t>(ticks, 0, kMaxTicks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  // Year and month must be clamped before this: daysInMonth gives 0 for a bad month, and
  // std::clamp needs an upper bound no lower than 1.
  day = std::clamp(day, 1, daysInMonth(year, month));
  ticks_ = composeTicks(year, month, day, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59),
                        std::clamp(second, 0, 59), std::clamp(millisecond, 0, 999));
}

std::optional<DateTime> DateTime::tryCreate(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    return std::nullopt;
  }
  return DateTime(composeTicks(year, month, day, hour, minute, second, millisecond), kind);
}

int DateTime::daysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int* before = kDaysBeforeMonth[isLeapYear(year)];
  return before[month] - before[month - 1];
}

int DateTime::year() const {
  return civilFromDays(ticks_ / TimeSpan::kTicksPerDay).year;
}
int DateTime::month() const {
  return civilFromDays(ticks_ / TimeSpan::kTicksPerDay).month;
}
int DateTime::day() const {
  return civilFromDays(ticks_ / TimeSpan::kTicksPerDay).day;
}
int DateTime::dayOfYear() const {
  return civilFromDays(ticks_ / TimeSpan::kTicksPerDay).dayOfYear;
}

// 0001-01-01 was a Monday.
DayOfWeek DateTime::dayOfWeek() const {
  // Day 0 has to map to Monday, which is 1, hence the + 1. For 2000-01-01, (730119 + 1) % 7 is 6,
  // Saturday.
  return static_cast<DayOfWeek>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

DateTime DateTime::date() const {
  return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_);
}

// Both operands are bounded (ticks by kMaxTicks), so only the span can push the sum
// out of int64_t; TimeSpan's saturating arithmetic handles that before the clamp.
DateTime DateTime::operator+(TimeSpan span) const {
  return DateTime((TimeSpan(ticks_) + span).ticks(), kind_);
}
DateTime DateTime::operator-(TimeSpan span) const {
  return DateTime((TimeSpan(ticks_) - span).ticks(), kind_);
}

int64_t DateTime::toBinary() const {
  // Unsigned arithmetic lets Local (2) shift into bit 63 without signed overflow.
  const uint64_t bits = (static_cast<uint64_t>(kind_) << 62) | static_cast<uint64_t>(ticks_);
  return static_cast<int64_t>(bits);
}

DateTime DateTime::fromBinary(int64_t binary) {
  const uint64_t bits = static_cast<uint64_t>(binary);
  // Shifting the unsigned value yields 0..3; a signed shift would copy the sign bit and turn Local
  // into -2.
  const unsigned kindBits = static_cast<unsigned>(bits >> 62);
  const DateTimeKind kind =
      kindBits == 3 ? DateTimeKind::Local : static_cast<DateTimeKind>(kindBits);
  return DateTime(static_cast<int64_t>(bits & kTicksMask), kind);
}

std::string DateTime::toString() const {
  const Civil c = civilFromDays(ticks_ / TimeSpan::kTicksPerDay);
  char buffer[32];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year,
                             c.month, c.day, hour(), minute(), second());
  const int64_t fraction = ticks_ % TimeSpan::kTicksPerSecond;
  if (fraction != 0) {
    // The fraction is in ticks, so zero padding to seven digits matters: one tick prints as
    // ".0000001".
    length += std::snprintf(buffer + length, sizeof buffer - static_cast<size_t>(length), ".%07lld",
                            static_cast<long long>(fraction));
  }
  return std::string(buffer, static_cast<size_t>(length));
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  // 0123456789012345678
  // YYYY-MM-DD HH:MM:SS[.fffffff]
  constexpr size_t kBaseLength = 19;
  constexpr size_t kFractionLength = 8;
  // Checked first because the fixed positions read below are valid only for these two lengths.
  if (text.size() != kBaseLength && text.size() != kBaseLength + kFractionLength) {
    return std::nullopt;
  }
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const int year = readDigits(text, 0, 4);
  const int month = readDigits(text, 5, 2);
  const int day = readDigits(text, 8, 2);
  const int hour = readDigits(text, 11, 2);
  const int minute = readDigits(text, 14, 2);
  const int second = readDigits(text, 17, 2);
  int fraction = 0;
  if (text.size() > kBaseLength) {
    if (text[kBaseLength] != '.') return std::nullopt;
    fraction = readDigits(text, kBaseLength + 1, 7);
    // The fraction is not passed to tryCreate, so a bad digit has to be caught here.
    if (fraction < 0) return std::nullopt;
  }
  // A non-digit makes its field -1, which tryCreate rejects.
  std::optional<DateTime> result =
      tryCreate(year, month, day, hour, minute, second, 0, DateTimeKind::Local);
  if (!result) return std::nullopt;
  // Seven digits are already ticks and stay under one second, so adding them cannot change the
  // other fields.
  return DateTime(result->ticks() + fraction, DateTimeKind::Local);
}

}  // namespace ape
