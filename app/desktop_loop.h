#pragma once
// DesktopLoop: runs the game in a window at the display's rate, or renders one frame to a
// PNG file (--screenshot) after a fixed number of 1/60 s frames.

#include "app/app_options.h"

namespace ape {

// Returns the process exit code.
int runDesktop(const AppOptions& options);

}  // namespace ape
