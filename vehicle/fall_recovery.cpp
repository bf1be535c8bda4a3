/*
 * Each physics step tests the position against a floor height and a widened rectangle, and a
 * vehicle outside them is moved to the closest road segment with its motion cleared. Roads and the
 * rectangle are two-dimensional, so the y of a Vec2 here holds world z.
 */
#include "vehicle/fall_recovery.h"

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"

namespace ape {

bool FallRecovery::isOffWorld(const Vec3& p) const {
  return p.y < belowHeight || p.x < worldMin.x - margin || p.x > worldMax.x + margin ||
         p.z < worldMin.y - margin || p.z > worldMax.y + margin;
}

Vec2 FallRecovery::nearestRoadPoint(Vec2 p, Vec2* direction) const {
  float best = std::numeric_limits<float>::max();
  Vec2 nearest = p;
  Vec2 along{0, 1};
  for (const RoadLine& road : roads) {
    Vec2 ab = road.to - road.from;
    float lengthSquared = glm::dot(ab, ab);
    // A road whose ends coincide has no direction and would cause a division by zero below.
    if (lengthSquared <= 0) continue;
    // The clamp keeps the point on the segment: for a road from x 0 to 10, a vehicle at x 14 gives
    // 1.4, cut to 1, the far end.
    float t = std::clamp(glm::dot(p - road.from, ab) / lengthSquared, 0.0f, 1.0f);
    Vec2 q = road.from + ab * t;
    float d = glm::length(p - q);
    if (d < best) {
      best = d;
      nearest = q;
      along = ab / std::sqrt(lengthSquared);
    }
  }
  if (direction != nullptr) *direction = along;
  return nearest;
}

void FallRecovery::FixedUpdate() {
  if (isOffWorld(transform().position())) recover();
}

void FallRecovery::recover() {
  Transform& t = transform();
  Vec3 p = t.position();
  Vec2 along{0, 1};
  Vec2 at = nearestRoadPoint({p.x, p.z}, &along);
  Vec3 forward = t.forward();
  // A road's direction depends on the order of its ends, so it is flipped when it opposes the
  // vehicle's heading.
  if (glm::dot(Vec2(forward.x, forward.z), along) < 0) along = -along;
  t.setPositionAndRotation({at.x, liftHeight, at.y}, math::lookRotation({along.x, 0, along.y}));
  // Otherwise the speed of the fall would survive the move.
  if (Rigidbody* body = getComponent<Rigidbody>()) {
    body->setVelocity(Vec3(0.0f));
    body->setAngularVelocity(Vec3(0.0f));
  }
  ++recoveries;
  Log::info(gameObject().name(), " left the world at (", p.x, ", ", p.y, ", ", p.z,
            "); set back on the road at (", at.x, ", ", at.y, ")");
}

}  // namespace ape
