#pragma once
// UiShapes: the geometry of rounded panels and their soft shadows, as triangles with a
// coverage per vertex, in an image's own frame (canvas units, y up). Smooth edges come from
// a thin ring whose outer vertices are clear, and the shadow's softness from rings that fade
// to clear: no per-pixel distance work, which a software rasteriser pays for on every pixel.

#include <vector>

#include "platform/core/math.h"

namespace ape {

struct ShapeVertex {
  Vec2 p;
  float alpha = 1.0f;  // coverage, multiplied into the colour's opacity
};

class UiShapes {
 public:
  // The largest corner radius a box takes: half its shorter side.
  static float clampRadius(float radius, Vec2 lo, Vec2 hi);
  // Segments per quarter circle for a corner of this many pixels, so its facets stay under
  // a quarter of a pixel off the true curve.
  static int cornerSteps(float radiusPixels);

  // Appends the box [lo, hi] with corners of `radius` (clamped), its edge faded over
  // `feather` units around the true outline (about a pixel, for a smooth edge).
  static void roundedBox(std::vector<ShapeVertex>& out, Vec2 lo, Vec2 hi, float radius,
                         float feather, int steps);
  // Appends a soft shadow of the box [lo, hi] with corners of `radius`: fully dark
  // `size` / 2 inside the outline, half dark on it, clear `size` / 2 outside, as a blur of
  // that width would leave it. Its corners are rounded by at least size / 2. `hollow` leaves
  // out the fully dark middle, for a shadow whose middle an opaque panel covers anyway
  // (moved by less than size / 2, the middle stays under the panel).
  static void softShadow(std::vector<ShapeVertex>& out, Vec2 lo, Vec2 hi, float radius, float size,
                         int steps, bool hollow = false);
  // Cuts the triangles from `first` on to the part with x <= maxX and y <= maxY (a bar's
  // fill), coverage interpolated along the cut.
  static void clip(std::vector<ShapeVertex>& tris, std::size_t first, float maxX, float maxY);
};

}  // namespace ape
