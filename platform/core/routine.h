#pragma once
// Step routines: C++20 coroutines owned by a Behaviour, resumed once per frame by the
// runtime after the delayed calls. A routine can wait for the next frame, for seconds
// of scaled game time, or until a condition holds; nothing else.
//
//   Routine Fader::Darken() {
//     while (alpha < 1) { alpha += 0.01f; co_await nextFrame(); }
//   }
//   startRoutine(Darken());
//
// A capturing lambda that is itself the coroutine dangles after its first suspension:
// write routines as member functions, and pass what they need by value or as Refs.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace ape {

class Runtime;

class Routine {
 public:
  enum class Wait { None, Frame, Seconds, Until };

  struct promise_type {
    Runtime* runtime = nullptr;
    Wait wait = Wait::None;
    std::uint64_t suspendedFrame = 0;  // frame number at the suspension
    double resumeAt = 0;               // scaled game time, for Wait::Seconds
    std::function<bool()> condition;   // for Wait::Until

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Suspended at creation so the owner can register it before its first step runs.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Suspended at the end so the runtime, not the coroutine, frees the frame.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Gives up ownership of the coroutine frame (the runtime takes it).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Identifies a started routine for stopRoutine; a default one stops nothing.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitAwaiter {
  Routine::Wait wait;
  double seconds = 0;
  std::function<bool()> condition;

  bool await_ready() const { return wait == Routine::Wait::Until && condition && condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}
};
}  // namespace detail

// Resume on the next frame (also while the game time scale is 0).
inline detail::WaitAwaiter nextFrame() {
  return {Routine::Wait::Frame, 0, {}};
}
// Resume once `t` seconds of scaled game time have passed (never while the scale is 0).
inline detail::WaitAwaiter seconds(double t) {
  return {Routine::Wait::Seconds, t, {}};
}
// Resume on the first frame the predicate holds; no wait when it holds already.
inline detail::WaitAwaiter until(std::function<bool()> predicate) {
  return {Routine::Wait::Until, 0, std::move(predicate)};
}

}  // namespace ape
