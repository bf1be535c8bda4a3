#pragma once
// PhysicsWorld: the physics state of one runtime (created on first use and owned by it),
// and the subsystem that steps it once per fixed step. Internal to platform/physics: game
// code talks to Rigidbody, the colliders and Physics.
//
// One fixed step, after every FixedUpdate:
//   1. bodies, static colliders and triggers whose transforms were moved take the new pose
//   2. wheel colliders cast their rays and push their bodies (wheel_solver.cpp)
//   3. one Bullet step of dt
//   4. dynamic bodies write their poses back to their objects
//   5. trigger overlaps are tested at the end pose (fast bodies are swept from their
//      previous pose), contacts are read from Bullet's manifolds
//   6. enter / stay / exit callbacks run, after Bullet is done

#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"

namespace ape {

class Collider;
class Rigidbody;
class Runtime;
class WheelCollider;
struct RaycastHit;

class PhysicsWorld : public Subsystem {
 public:
  struct Impl;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of `runtime`, created and hooked into its fixed step on first use.
  static PhysicsWorld& of(Runtime& runtime);
  static PhysicsWorld& current();

  void add(Collider& collider);
  void remove(Collider& collider);
  void changed(Collider& collider);
  void add(Rigidbody& body);
  void remove(Rigidbody& body);
  void changed(Rigidbody& body);
  void add(WheelCollider& wheel);
  void remove(WheelCollider& wheel);

  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask, bool hitTriggers);
  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const;

  void fixedStep(float dt) override;

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  bool registered_ = false;
};

}  // namespace ape
