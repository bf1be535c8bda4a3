/*
 * Chooses the clock that callers read, with install() and current() both looking to the live
 * runtime first.
 */
#include "platform/store/clock.h"

#include "platform/core/runtime.h"
#include "platform/store/system_clock.h"

namespace ape {
namespace {

// Not tied to a runtime; it also serves a live one that has no clock.
Clock* installedClock = nullptr;

}  // namespace

Clock& Clock::current() {
  if (Runtime* runtime = Runtime::currentOrNull()) {
    if (Clock* clock = runtime->service<Clock>()) return *clock;
  }
  if (installedClock != nullptr) return *installedClock;
  return SystemClock::instance();
}

void Clock::install(Clock* clock) {
  if (Runtime* runtime = Runtime::currentOrNull()) {
    runtime->setService<Clock>(clock);
  } else {
    installedClock = clock;
  }
}

}  // namespace ape
