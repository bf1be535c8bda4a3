#pragma once
// UiTransition: a short fade from black each time a scene has loaded, drawn by the interface
// pass over every canvas. It runs on real time, so it plays the same in a paused menu. Off
// (0 seconds) unless the game sets a duration.

namespace ape {

struct UiTransitionState {
  float seconds = 0.0f;     // length of the fade; 0 draws none
  double startedAt = -1.0;  // the runtime's unscaled time at the last start; < 0 never
};

class UiTransition {
 public:
  // Length of the fade from black, in seconds; negative values become 0 (off).
  static void setSeconds(float seconds);
  static float seconds();
  // Starts the fade now (the renderer does so when a scene has loaded).
  static void start();
  // Opacity of the black cover now: 1 at the start, easing to 0 once `seconds` have passed.
  static float cover();
};

}  // namespace ape
