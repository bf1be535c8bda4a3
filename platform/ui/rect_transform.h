#pragma once
// RectTransform: the box of a UI object inside its parent's box, in canvas units (the
// 1920x1080 reference layout; y grows upwards, the origin is the canvas's bottom left).
//
// The anchors pick a point (or a stretch) of the parent's box as fractions; the object's
// transform localPosition (x, y) moves its pivot from that anchor point; sizeDelta is its
// size (added to the anchor stretch when the anchors differ). Local scale and the z
// rotation of the transform apply around the pivot.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ape {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};

  RectTransform() = default;
  RectTransform(Vec2 size, Vec2 anchor = {0.5f, 0.5f})
      : anchorMin(anchor), anchorMax(anchor), sizeDelta(size) {}

  // Stretches over the whole parent box.
  void stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
  }

  // The box in canvas units before this object's scale and rotation.
  UiRect rect() const;
  // The box of the parent (the canvas for a top-level element).
  UiRect parentRect() const;
  // True when the canvas point lies inside the box, with this object's scale and rotation.
  bool contains(Vec2 canvasPoint) const;
};

}  // namespace ape
