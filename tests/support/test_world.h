#pragma once
// TestWorld: a headless runtime for behaviour tests. Fixed frame time of 1/60 s, an
// in-memory saved store, a seeded random generator and a manual clock, all the runtime's
// own.

#include <cstdint>
#include <memory>

#include "platform/core/runtime.h"
#include "platform/store/manual_clock.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_committer.h"

namespace ape::test {

class TestWorld {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit TestWorld(std::uint32_t seed = 1);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  Runtime& runtime() { return *runtime_; }
  Prefs& prefs() { return *prefs_; }
  ManualClock& clock() { return clock_; }

  // Runs whole frames of kFrameTime real time.
  void frame() { runtime_->frame(kFrameTime); }
  void frames(int count);
  // Runs frames until `seconds` of real (unscaled) time have passed.
  void seconds(float seconds);

  // Runs `build` inside a build scope, so components wake only once it returns,
  // the way a scene builder's objects do.
  template <class F>
  void build(F&& build) {
    Runtime::BuildScope scope(*runtime_);
    build();
  }

 private:
  Prefs* prefs_ = nullptr;  // owned by the runtime
  ManualClock clock_;
  PrefsCommitter committer_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ape::test
