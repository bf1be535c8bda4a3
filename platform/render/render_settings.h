#pragma once
// RenderSettings: scene-wide look (fog, ambient light, default sky) of the current runtime.

#include "platform/core/math.h"
#include "platform/render/material.h"

namespace ape {

struct RenderSettingsState {
  bool fog = true;
  Color fogColor = Color::white();
  float fogStart = 60.0f;  // metres
  float fogEnd = 300.0f;
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  MaterialRef skybox;
};

class RenderSettings {
 public:
  static RenderSettingsState& state();
  static Color fogColor() { return state().fogColor; }
  static void setFogColor(const Color& c) { state().fogColor = c; }
};

}  // namespace ape
