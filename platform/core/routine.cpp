/*
 * Frees coroutine frames, logs exceptions that escape a routine, and records at each suspension
 * what decides its resumption.
 */
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace ape {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing recovers the exception's type; both handlers swallow it, so the routine still
    // reaches its final suspension.
    throw;
  } catch (const std::exception& e) {
    Log::error("a step routine ended with an exception: ", e.what());
  } catch (...) {
    Log::error("a step routine ended with an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  Runtime* rt = p.runtime != nullptr ? p.runtime : Runtime::currentOrNull();
  p.wait = wait;
  p.suspendedFrame = rt != nullptr ? rt->time().frameCount : 0;
  // Waiting 2.5 seconds at time 10 stores 12.5; without a runtime the clock counts as 0.
  p.resumeAt = (rt != nullptr ? rt->time().time : 0.0) + seconds;
  p.condition = std::move(condition);
}
}  // namespace detail

}  // namespace ape
