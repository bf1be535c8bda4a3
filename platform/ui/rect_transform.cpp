/*
 * Works out an element's box by finding the nearest ancestor with a canvas or a box and resolving
 * the anchors against it. Nothing is cached, so a call recomputes the whole chain of parents.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace ape {

UiRect RectTransform::parentRect() const {
  // Ancestors with neither component are skipped. Canvas is tested first, so an object with both
  // counts as a canvas with its origin at (0, 0).
  for (Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
    GameObject& o = p->gameObject();
    if (auto* c = o.getComponent<Canvas>()) {
      Vec2 size = c->size();
      return {0, 0, size.x, size.y};
    }
    if (auto* r = o.getComponent<RectTransform>()) return r->rect();
  }
  Vec2 size = Canvas::logicalSize();
  return {0, 0, size.x, size.y};
}

UiRect RectTransform::rect() const {
  UiRect parent = parentRect();
  Vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  Vec2 size = (hi - lo) + sizeDelta;
  Vec2 anchorPoint = lo + (hi - lo) * pivot;
  Vec3 local = transform().localPosition();
  // Example in x: parent 0 to 1000, both anchors and pivot 0.5, size 100, local x 20. The anchor
  // point is 500, the pivot 520 and the left edge 470.
  Vec2 pivotAt = anchorPoint + Vec2(local.x, local.y);
  return {pivotAt.x - pivot.x * size.x, pivotAt.y - pivot.y * size.y, size.x, size.y};
}

bool RectTransform::contains(Vec2 p) const {
  UiRect r = rect();
  Vec2 pivotAt{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
  // Undo the rotation and scale about the pivot, then test the plain box.
  float angle = -transform().localEulerAngles().z * math::kDeg2Rad;
  Vec2 d = p - pivotAt;
  Vec2 rotated{d.x * std::cos(angle) - d.y * std::sin(angle),
               d.x * std::sin(angle) + d.y * std::cos(angle)};
  Vec3 s = transform().localScale();
  // Nothing can be hit at zero scale, and the division below would fail.
  if (s.x == 0.0f || s.y == 0.0f) return false;
  Vec2 unscaled{rotated.x / s.x, rotated.y / s.y};
  return r.contains(pivotAt + unscaled);
}

}  // namespace ape
