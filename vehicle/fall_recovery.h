#pragma once
// FallRecovery: puts a vehicle that left the world back on the road. Each physics step it
// checks the vehicle's position; below `belowHeight`, or beyond the world's rectangle by
// more than `margin`, the vehicle is set down `liftHeight` above the nearest point of the
// nearest street centre line, facing along the street (the way closest to its heading),
// at rest.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

struct RoadLine {
  Vec2 from{0.0f}, to{0.0f};  // ground plane (x, z), metres
};

class FallRecovery : public Behaviour {
 public:
  std::vector<RoadLine> roads;  // the town's street centre lines (scene data)
  Vec2 worldMin{-1e6f}, worldMax{1e6f};
  float belowHeight = -3.0f;  // m
  float margin = 2.0f;        // m beyond the world's edge
  float liftHeight = 1.2f;    // m above the road
  int recoveries = 0;         // how many times the vehicle was put back

  void FixedUpdate() override;

  // True when `position` counts as off the world.
  bool isOffWorld(const Vec3& position) const;
  // The nearest point of the street centre lines to `p` and the street's direction there;
  // `p` itself with no streets.
  Vec2 nearestRoadPoint(Vec2 p, Vec2* direction = nullptr) const;
  // Sets the vehicle down on the nearest road now.
  void recover();
};

}  // namespace ape
