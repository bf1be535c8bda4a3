#pragma once
// Collision: what a behaviour receives in OnCollisionEnter/Stay. Everything in it is seen
// from the receiving side: `collider` is the other one, normals point from the other
// collider toward this one, and `relativeVelocity` is this body's velocity minus the
// other's, both taken before the step that made the contact.

#include <vector>

#include "platform/core/math.h"

namespace ape {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0.0f};         // world position, midway between the two surfaces
  Vec3 normal{0.0f};        // unit, from the other collider toward this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, null for static geometry
  Vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  // The other collider's object, its transform and the root of its hierarchy.
  GameObject& gameObject() const;
  Transform& transform() const;
  Transform& root() const;
};

}  // namespace ape
