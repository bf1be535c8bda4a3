#pragma once
// RenderQuality: how much of the picture the renderer draws. Lower settings trade the
// scene's sharpness and extras for frame time on a slow machine; the interface is always
// drawn whole and sharp.

#include <optional>
#include <string_view>

namespace ape {

struct RenderQuality {
  // The 3D scene's resolution as a share of the window's, 0.5 to 1: below 1 it is drawn
  // into a smaller target and scaled up with a linear filter.
  float scale = 1.0f;
  bool shadows = true;  // the sun's shadow map
  bool detail = true;   // the materials' procedural detail maps

  friend bool operator==(const RenderQuality&, const RenderQuality&) = default;
};

// The player's "Graphics" choice: Auto lets the frame-time governor pick the quality; the
// others fix it. Saved as its number.
enum class GraphicsQuality { Auto = 0, High = 1, Medium = 2, Low = 3 };

// "Auto", "High", "Medium", "Low".
std::string_view graphicsQualityName(GraphicsQuality quality);
// The name (any case: "auto", "HIGH") or nothing.
std::optional<GraphicsQuality> parseGraphicsQuality(std::string_view text);
// A saved number, or Auto for one out of range.
GraphicsQuality graphicsQualityFromSaved(int value);

}  // namespace ape
