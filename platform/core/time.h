#pragma once
// Time: the game clock of the current runtime. Scaled values stop while timeScale is 0.
// Inside FixedUpdate and the physics step, deltaTime() is the fixed step.

#include <cstdint>

namespace ape {

struct TimeState {
  double time = 0;                // scaled seconds since the runtime started
  double unscaledTime = 0;        // real seconds since the runtime started
  double timeSinceLevelLoad = 0;  // scaled seconds since the active scene loaded
  float deltaTime = 0;            // scaled duration of this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  // A frame longer than this counts as this long, so a stall cannot pile up fixed steps.
  float maximumDeltaTime = 1.0f / 3.0f;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
  // The application is covered (a full-screen advert's own screen, as on a phone): scaled
  // time stands still whatever timeScale says, and every sound holds. The game's own
  // timeScale is left as it is, so nothing it set is lost when the cover goes.
  bool applicationPaused = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);  // negative values become 0
  static bool applicationPaused();
  static void setApplicationPaused(bool paused);
  static float time();
  static float unscaledTime();
  static float timeSinceLevelLoad();
  static std::uint64_t frameCount();
};

}  // namespace ape
