#pragma once
// MinimapView: which part of the town the minimap shows and where a ground point lands
// on it. The map is the town seen from above with +Z up the map and +X to the right, as a
// driver facing +Z sees them, so the map turns the way the road does. Map points are
// canvas units from the map's centre.

#include "platform/core/math.h"

namespace ape {

class MinimapView {
 public:
  // A map of `mapSize` canvas units showing `metresAcross` metres across its width, of a
  // world from `worldMin` to `worldMax` (ground x, z).
  MinimapView(Vec2 worldMin, Vec2 worldMax, Vec2 mapSize, float metresAcross);

  // Centres the view on `focus` (ground x, z) as far as the world's edge allows; along an
  // axis where the whole world fits, the view stays on the world's middle.
  void follow(Vec2 focus);

  Vec2 centre() const { return centre_; }
  float unitsPerMetre() const { return scale_; }
  Vec2 halfSize() const { return half_; }

  // The map point of ground point `ground`, and the map direction of a ground direction.
  Vec2 toMap(Vec2 ground) const;
  Vec2 directionToMap(Vec2 ground) const { return ground; }

  // `p` lies on the map, at least `inset` units inside its edge.
  bool inside(Vec2 p, float inset = 0) const;
  // `p` itself when inside; else the point where the line from the map's centre to `p`
  // meets the map's edge less `inset`.
  Vec2 clampToEdge(Vec2 p, float inset) const;
  // Cuts the rectangle [min, max] (map points) to the map; false when nothing is left.
  bool clipRect(Vec2& min, Vec2& max) const;
  // Cuts the segment a-b to the map less `inset`; false when nothing is left.
  bool clipSegment(Vec2& a, Vec2& b, float inset) const;

 private:
  Vec2 worldMin_, worldMax_, half_;
  float scale_;
  Vec2 centre_;
};

}  // namespace ape
