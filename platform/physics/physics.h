#pragma once
// Physics: world-wide queries and settings of the current runtime's physics world:
// ray casts, gravity and the layer collision matrix.
//
// Layers are the objects' layer numbers, 0 to 31. Two colliders touch only when their
// layers collide in the matrix (all pairs do by default). Ray casts pick layers with a mask
// of bits (1 << layer).

#include <cstdint>
#include <optional>

#include "platform/core/math.h"

namespace ape {

class Collider;
class Rigidbody;

struct RaycastHit {
  float distance = 0.0f;  // from the ray origin
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // surface normal, unit
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;  // the collider's body, or null for static geometry
};

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;
  static constexpr int kLayerCount = 32;

  // The closest collider hit by the ray within maxDistance whose layer is in layerMask.
  // Triggers are skipped unless hitTriggers is set. `direction` need not be unit length.
  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = 1e6f, std::uint32_t layerMask = kAllLayers,
                      bool hitTriggers = false);
  // The same, returning the hit; empty when nothing was hit.
  static std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance, std::uint32_t layerMask = kAllLayers);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);

  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace ape
