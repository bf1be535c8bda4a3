#pragma once
// WebPage: what the game needs from the browser page it runs in, beyond the window SDL
// gives it. The page drives the frames (one a display refresh, from the browser's
// animation-frame callback: a loop of our own would hold the page's only thread), and the
// saved store's folder lives in the browser's persistent storage, copied there after a
// commit.

#include <functional>

namespace ape {

class WebPage {
 public:
  // True when running in a browser page (false under Node, where there is no page).
  static bool inBrowser();
  // Calls `frame` once a display refresh until it returns false, then `ended` once. Never
  // returns: the caller's stack is given up (as emscripten does), and the page runs the
  // frames from then on with the program's objects kept alive.
  [[noreturn]] static void runFrames(std::function<bool()> frame, std::function<void()> ended);
  // The device's tilt in g along the screen's axes as the game reads them (x right, y up,
  // z out of the screen; lying flat face up reads (0, 0, -1)), from the page's motion
  // events; false while the page has had none (a desktop browser, or no permission).
  static bool tilt(float out[3]);
  // Copies the saved store's folder to the browser's persistent storage, in the background.
  // Writes that come before the copy ends are taken by the next one.
  static void flushSaves();
};

}  // namespace ape
