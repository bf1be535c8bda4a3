#pragma once
// A calendar date and time of day: a count of 100-nanosecond ticks since
// 0001-01-01 00:00:00 in the proleptic Gregorian calendar, tagged with whether it is
// UTC, local wall-clock time or unspecified.
//
// The kind is a label only: arithmetic keeps it and comparisons ignore it, so a Local
// and a Utc value with the same ticks compare equal. Converting between zones is the
// Clock's business, not this type's.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/time_span.h"

namespace ape {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : uint8_t {
  Sunday = 0,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};

class DateTime {
 public:
  // 9999-12-31 23:59:59.9999999, the last representable instant.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

  // 0001-01-01 00:00:00, Unspecified.
  constexpr DateTime() = default;
  // Ticks outside [0, kMaxTicks] are clamped into it.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // For dates written in code. Each out-of-range field is clamped to its nearest valid
  // value (month 13 -> 12, 2001-02-29 -> 2001-02-28, second 75 -> 59) rather than
  // failing; use tryCreate for values that come from outside the program.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  // nullopt unless year 1..9999, a day that exists in that month, hour 0..23,
  // minute 0..59, second 0..59 and millisecond 0..999.
  static std::optional<DateTime> tryCreate(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  }
  // 0 for a month outside 1..12.
  static int daysInMonth(int year, int month);

  static DateTime minValue() { return DateTime(); }
  static DateTime maxValue() { return DateTime(kMaxTicks); }

  int64_t ticks() const { return ticks_; }
  DateTimeKind kind() const { return kind_; }
  int year() const;
  int month() const;
  int day() const;
  int hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
  int minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
  int second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
  int millisecond() const {
    return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000);
  }
  DayOfWeek dayOfWeek() const;
  // 1 for January 1st, up to 366.
  int dayOfYear() const;
  // Midnight at the start of the same day, same kind.
  DateTime date() const;
  // The time elapsed since midnight.
  TimeSpan timeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

  // Results beyond the representable range clamp to minValue() / maxValue().
  DateTime operator+(TimeSpan span) const;
  DateTime operator-(TimeSpan span) const;
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
  DateTime addSeconds(double seconds) const { return *this + TimeSpan::fromSeconds(seconds); }
  DateTime addMinutes(double minutes) const { return *this + TimeSpan::fromMinutes(minutes); }
  DateTime addHours(double hours) const { return *this + TimeSpan::fromHours(hours); }
  DateTime addDays(double days) const { return *this + TimeSpan::fromDays(days); }

  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  // One 64-bit value for saving: the ticks in the low 62 bits, the kind in the top two.
  // A Local value has bit 63 set, so it is negative as a signed number.
  int64_t toBinary() const;
  // Inverse of toBinary. The top-bit pattern 3 is read as Local; ticks beyond
  // kMaxTicks clamp to it.
  static DateTime fromBinary(int64_t binary);

  // "YYYY-MM-DD HH:MM:SS", followed by ".fffffff" (seven digits) when the value has a
  // sub-second part. The kind is not written.
  std::string toString() const;
  // Reads exactly the toString form, with or without the seven-digit fraction;
  // anything else (other separators, fewer fraction digits, a day the month does not
  // have, surrounding spaces, trailing characters) gives nullopt. The text does not
  // carry a kind, and the game writes these from local clock times, so the result is
  // Local.
  static std::optional<DateTime> parse(std::string_view text);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace ape
