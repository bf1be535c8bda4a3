#include "platform/store/clock.h"

#include "platform/store/system_clock.h"

namespace ape {
namespace {

Clock* installedClock = nullptr;

}  // namespace

Clock& Clock::current() {
  if (installedClock != nullptr) return *installedClock;
  return SystemClock::instance();
}

void Clock::install(Clock* clock) {
  installedClock = clock;
}

}  // namespace ape
