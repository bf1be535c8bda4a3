/*
 * Static entry points that forward to the current runtime's physics world, looked up on each call,
 * so no state is kept here.
 */
#include "platform/physics/physics.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace ape {

Rigidbody* RaycastHit::rigidbody() const {
  // Looked up at call time, not stored with the hit, so the collider must still exist.
  return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, bool hitTriggers) {
  // Moved transforms are synced before the cast; a zero-length direction returns false and leaves
  // `hit` untouched.
  return PhysicsWorld::current().raycast(origin, direction, hit, maxDistance, layerMask,
                                         hitTriggers);
}

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance, std::uint32_t layerMask) {
  RaycastHit hit;
  // hitTriggers stays at its default false, so this form never returns a trigger.
  if (!raycast(origin, direction, hit, maxDistance, layerMask)) return std::nullopt;
  return hit;
}

Vec3 Physics::gravity() {
  return PhysicsWorld::current().gravity();
}

void Physics::setGravity(const Vec3& g) {
  PhysicsWorld::current().setGravity(g);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::current().ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
  // The matrix stores pairs that do collide, hence the negation: its initial all-ones state gives
  // false.
  return !PhysicsWorld::current().layersCollide(layerA, layerB);
}

}  // namespace ape
