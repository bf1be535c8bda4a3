/*
 * Checks that the system clock follows the machine's time and zone, that a manual clock moves only
 * on request, and that the installed clock is the one handed out. The system clock cannot be
 * compared with a fixed value, so its tests take a reading before and after and require the result
 * to lie between. The installation tests share the current clock, so they leave the system clock
 * in place when they end.
 */
#include "platform/store/clock.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/store/manual_clock.h"
#include "platform/store/system_clock.h"

namespace ape {
namespace {

// Ticks of 100 ns from 0001-01-01 to 1970-01-01, where the system clock's count starts.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

int64_t systemTicks() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  return kUnixEpochTicks +
         std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sets the process time zone for the test's duration.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer from getenv.
  // The C library takes up the new zone at tzset().
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    // A variable that was unset is removed again, not left set to some value.
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(SystemClockTest, UtcNowIsTheSystemTimeAtTickResolution) {
  const SystemClock& clock = SystemClock::instance();
  const int64_t before = systemTicks();
  const DateTime now = clock.utcNow();
  const int64_t after = systemTicks();
  EXPECT_GE(now.ticks(), before);
  EXPECT_LE(now.ticks(), after);
  EXPECT_EQ(now.kind(), DateTimeKind::Utc);
}

TEST(SystemClockTest, NowIsUtcShiftedByTheLocalZone) {
  struct Case {
    const char* zone;
    TimeSpan offset;
  };
  // POSIX zone strings count west as positive: "XYZ-3:30" is three and a half hours
  // ahead of UTC.
  const Case cases[] = {
      {"UTC0", TimeSpan()},
      {"APE-3:30", TimeSpan::fromMinutes(210)},
      {"APE+8", TimeSpan::fromHours(-8)},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    const SystemClock& clock = SystemClock::instance();
    const DateTime before = clock.utcNow();
    const DateTime local = clock.now();
    const DateTime after = clock.utcNow();
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    // Comparison goes by ticks and ignores the kind, so a local time can be held against a shifted
    // UTC one.
    EXPECT_GE(local, before + c.offset) << c.zone;
    EXPECT_LE(local, after + c.offset) << c.zone;
  }
}

TEST(ManualClockTest, MovesOnlyWhenTold) {
  // The constructor takes local time: 12:00 at two hours ahead is 10:00 UTC.
  ManualClock clock(DateTime(2024, 3, 10, 12, 0, 0), TimeSpan::fromHours(2));
  EXPECT_EQ(clock.now(), DateTime(2024, 3, 10, 12, 0, 0));
  EXPECT_EQ(clock.now().kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.utcNow(), DateTime(2024, 3, 10, 10, 0, 0));
  EXPECT_EQ(clock.utcNow().kind(), DateTimeKind::Utc);

  clock.advance(TimeSpan::fromMinutes(90));
  EXPECT_EQ(clock.now(), DateTime(2024, 3, 10, 13, 30, 0));
  EXPECT_EQ(clock.utcNow(), DateTime(2024, 3, 10, 11, 30, 0));

  // Given as UTC, yet read back as local: the clock imposes its own kind. Five hours behind,
  // 23:59:59 becomes 04:59:59 UTC in the next year.
  clock.set(DateTime(1999, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc));
  clock.setUtcOffset(TimeSpan::fromHours(-5));
  EXPECT_EQ(clock.now().kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.utcNow(), DateTime(2000, 1, 1, 4, 59, 59));
}

TEST(ClockTest, InstalledClockIsCurrentUntilRemoved) {
  ManualClock manual(DateTime(2030, 6, 1));
  Clock::install(&manual);
  EXPECT_EQ(&Clock::current(), &manual);
  EXPECT_EQ(Clock::current().now(), DateTime(2030, 6, 1));
  manual.advance(TimeSpan::fromDays(1));
  EXPECT_EQ(Clock::current().now(), DateTime(2030, 6, 2));

  // Null brings back the system clock. It must happen before the manual clock goes out of scope,
  // as the installed one is held by address.
  Clock::install(nullptr);
  EXPECT_EQ(&Clock::current(), &SystemClock::instance());
}

TEST(ClockTest, AClockInstalledInARunIsThatRunsOwn) {
  ManualClock first(DateTime(2030, 6, 1));
  ManualClock second(DateTime(2040, 1, 1));
  {
    Runtime outer;
    Clock::install(&first);
    {
      Runtime inner;
      // The inner run does not inherit the outer run's clock.
      EXPECT_EQ(&Clock::current(), &SystemClock::instance());
      Clock::install(&second);
      EXPECT_EQ(&Clock::current(), &second);
      Clock::install(nullptr);
    }
    EXPECT_EQ(&Clock::current(), &first);
  }
  // Nothing was uninstalled in the outer run; its end alone drops the clock.
  EXPECT_EQ(&Clock::current(), &SystemClock::instance());
}

}  // namespace
}  // namespace ape
