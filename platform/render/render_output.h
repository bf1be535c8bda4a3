#pragma once
// RenderOutput: whether a renderer draws the current runtime's frames. A renderer marks
// it at the start of every frame it will draw; headless runs have none, so work done only
// for the picture (laying out the minimap's pieces) can be left out there.

#include "platform/core/runtime.h"

namespace ape {

struct RenderOutput {
  bool drawn = false;

  static bool drawing(Runtime& runtime) { return runtime.state<RenderOutput>().drawn; }
  static void markDrawn(Runtime& runtime) { runtime.state<RenderOutput>().drawn = true; }
};

}  // namespace ape
