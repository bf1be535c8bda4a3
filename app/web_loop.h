#pragma once
// WebLoop: runs the game in a browser page. The page's canvas is the window (SDL's browser
// backend sizes it to the page at the device's pixel ratio), the browser's animation frame
// calls each frame, and every commit of the saved store is copied to the browser's
// persistent storage. Headless runs (under Node) use the headless loop as on the desktop.

#include "app/app_options.h"

namespace ape {

// Runs the game's frames from the page (and never returns), or returns the exit code of a
// run that could not start.
int runWeb(const AppOptions& options);

}  // namespace ape
