#pragma once
// Canvas: the root of a UI tree. Layouts are made for a 1920x1080 reference screen; the
// canvas scales uniformly so the whole reference area fits the window, and grows along the
// window's longer side, so elements anchored to an edge stay on that edge.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

struct UiScreenState {
  int width = 1920;  // window pixels
  int height = 1080;
};

class Canvas : public Behaviour {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;

  int sortingOrder = 0;  // higher canvases draw on top and take pointer presses first

  // The window size in pixels (the app reports it; tests may set it).
  static void setScreenSize(int width, int height);
  static Vec2 screenSize();
  // Pixels per canvas unit.
  static float scaleFactor();
  // Canvas size in canvas units: at least the reference size.
  static Vec2 logicalSize();
  Vec2 size() const { return logicalSize(); }
  // A window point (pixels, y down) as a canvas point (y up), and back.
  static Vec2 screenToCanvas(Vec2 screen);
  static Vec2 canvasToScreen(Vec2 canvas);

  // The live canvases of the current runtime in draw order: by sorting order, then by
  // creation. The interface pass draws them in this order; the pointer hits the last first.
  static std::vector<Canvas*> inDrawOrder();

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
