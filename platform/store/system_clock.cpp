#include "platform/store/system_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace ape {
namespace {

// 1970-01-01 00:00:00, the system clock's epoch, in DateTime ticks.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

Ticks ticksSinceUnixEpoch() {
  return std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace

DateTime SystemClock::utcNow() const {
  return DateTime(kUnixEpochTicks + ticksSinceUnixEpoch().count(), DateTimeKind::Utc);
}

DateTime SystemClock::now() const {
  const Ticks sinceEpoch = ticksSinceUnixEpoch();
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    // No usable zone information: report UTC rather than fail.
    return DateTime(kUnixEpochTicks + sinceEpoch.count(), DateTimeKind::Local);
  }
  // tm_sec can be 60 during a leap second; DateTime has no such second.
  const DateTime wall(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, std::min(local.tm_sec, 59), 0, DateTimeKind::Local);
  return wall + TimeSpan((sinceEpoch - wholeSeconds).count());
}

SystemClock& SystemClock::instance() {
  static SystemClock clock;
  return clock;
}

}  // namespace ape
