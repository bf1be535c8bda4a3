#pragma once
// HeadlessLoop: runs the game without a window at a fixed frame time of 1/60 s on a
// virtual clock, so every run with the same seed is the same.

#include "app/app_options.h"

namespace ape {

inline constexpr float kFixedFrameTime = 1.0f / 60.0f;

// Returns the process exit code.
int runHeadless(const AppOptions& options);

}  // namespace ape
