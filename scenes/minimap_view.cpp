/*
 * Converts between ground metres and map units for one view of the town, and cuts shapes to the
 * map's rectangle. The constructor fixes the scale and follow sets the centre that toMap
 * subtracts; the clipping methods work purely on map points and depend on neither.
 */
#include "scenes/minimap_view.h"

#include <algorithm>
#include <cmath>

namespace ape {

// The width alone sets the scale for both axes, so a map that isn't square shows more or less
// ground along its height. The floor of one metre prevents a division by zero. A 280-unit map over
// 420 metres gets about 0.667 units per metre.
MinimapView::MinimapView(Vec2 worldMin, Vec2 worldMax, Vec2 mapSize, float metresAcross)
    : worldMin_(glm::min(worldMin, worldMax)),
      worldMax_(glm::max(worldMin, worldMax)),
      half_(mapSize * 0.5f),
      scale_(mapSize.x / std::max(metresAcross, 1.0f)),
      centre_((worldMin + worldMax) * 0.5f) {}

void MinimapView::follow(Vec2 focus) {
  Vec2 span = half_ / scale_;  // half the view, metres
  // With 210 metres to each side of the centre, a world from -500 to 500 lets the centre move
  // between -290 and 290. In a world from -150 to 150 the limits cross (60 and -60), which clamp
  // doesn't allow, so the middle is taken.
  for (int axis = 0; axis < 2; ++axis) {
    float lo = worldMin_[axis] + span[axis], hi = worldMax_[axis] - span[axis];
    centre_[axis] =
        lo >= hi ? (worldMin_[axis] + worldMax_[axis]) * 0.5f : std::clamp(focus[axis], lo, hi);
  }
}

Vec2 MinimapView::toMap(Vec2 ground) const {
  return directionToMap(ground - centre_) * scale_;
}

bool MinimapView::inside(Vec2 p, float inset) const {
  return std::fabs(p.x) <= half_.x - inset && std::fabs(p.y) <= half_.y - inset;
}

Vec2 MinimapView::clampToEdge(Vec2 p, float inset) const {
  if (inside(p, inset)) return p;
  Vec2 room = glm::max(half_ - Vec2(inset), Vec2(0.0f));
  // Taking the smaller ratio for both axes keeps the direction. With room for 122 units each way,
  // (244, 61) is halved to (122, 30.5).
  float k = 1.0f;
  if (std::fabs(p.x) > room.x) k = std::min(k, room.x / std::fabs(p.x));
  if (std::fabs(p.y) > room.y) k = std::min(k, room.y / std::fabs(p.y));
  return p * k;
}

bool MinimapView::clipRect(Vec2& min, Vec2& max) const {
  Vec2 lo = glm::max(glm::min(min, max), -half_), hi = glm::min(glm::max(min, max), half_);
  // A rectangle that only touches the edge counts as gone, and the caller's corners are then left
  // unchanged.
  if (lo.x >= hi.x || lo.y >= hi.y) return false;
  min = lo;
  max = hi;
  return true;
}

bool MinimapView::clipSegment(Vec2& a, Vec2& b, float inset) const {
  // Liang-Barsky against the box |x| <= room.x, |y| <= room.y.
  Vec2 room = half_ - Vec2(inset);
  if (room.x <= 0 || room.y <= 0) return false;
  Vec2 d = b - a;
  float t0 = 0, t1 = 1;
  for (int axis = 0; axis < 2; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      // Inside means side * (a + d t) <= room.
      float p = side * d[axis], q = room[axis] - side * a[axis];
      if (std::fabs(p) < 1e-9f) {
        if (q < 0) return false;
        continue;
      }
      // A positive p means the segment is leaving through this side and limits its end; a negative
      // one means it is entering and limits its start. From (0, 0) to (280, 0) with room 137.5,
      // the right side gives t = 0.491, so the end is cut to x = 137.5.
      float t = q / p;
      if (p > 0)
        t1 = std::min(t1, t);
      else
        t0 = std::max(t0, t);
      if (t0 > t1) return false;
    }
  }
  Vec2 start = a + d * t0, end = a + d * t1;
  a = start;
  b = end;
  return true;
}

}  // namespace ape
