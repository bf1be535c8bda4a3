#pragma once
// AutopilotRoads: the way along the town's streets. When the straight line to a target
// runs through a block of buildings, the way goes by the street junctions instead: the
// shortest chain of streets from a junction the truck can reach in a straight line to one
// from which the target can be.

#include <vector>

#include "platform/core/math.h"
#include "scenes/town_data.h"

namespace ape {

class AutopilotRoads {
 public:
  explicit AutopilotRoads(TownData town) : town_(std::move(town)) {}

  // Where to head now on the way from `from` to `to`: `to` itself when nothing stands
  // between, else the next junction (one within `passed` metres counts as reached).
  Vec3 nextPoint(const Vec3& from, const Vec3& to, float passed = 8.0f) const;
  // A point on a pavement beside a street, moved across the kerb onto the road to
  // `inset` metres inside it; any other point as it is. A truck heading there along the
  // street brushes whoever stands at `p` with its side and keeps its wheels off the kerb.
  Vec3 roadSide(const Vec3& p, float inset) const;
  float halfWidth() const { return town_.roadWidth / 2; }
  // `p` lies on a street or a junction, at least `margin` metres inside the kerbs.
  bool onRoad(const Vec3& p, float margin) const;
  // The straight line from `a` to `b` crosses a block.
  bool blocked(const Vec3& a, const Vec3& b) const;

 private:
  TownData town_;
};

}  // namespace ape
