/*
 * Derives UTC by subtracting the offset from the stored local time.
 */
#include "platform/store/manual_clock.h"

namespace ape {

DateTime ManualClock::utcNow() const {
  return DateTime((now_ - utcOffset_).ticks(), DateTimeKind::Utc);
}

}  // namespace ape
