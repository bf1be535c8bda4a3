#pragma once
// The Bullet side of PhysicsWorld. Private to the .cpp files of platform/physics.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace ape {

class Collider;
class Rigidbody;
class Runtime;
class Transform;
class WheelCollider;

namespace physics_detail {

// What a Bullet collision object stands for, kept in its user index.
enum class Kind : int { Static = 0, Trigger = 1, Dynamic = 2, Kinematic = 3 };

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  // The body whose compound holds this shape, or for a trigger the body that carries it.
  BodyRecord* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  // Own collision object of a static collider or a trigger; empty for a body part.
  std::unique_ptr<btCollisionObject> object;
  std::uint64_t stamp = ~std::uint64_t{0};  // transform stamp the Bullet pose was taken at
  int layer = 0;
  std::uint64_t serial = 0;  // when it joined looseOrder: sorts moved ones into its order
  bool part() const { return object == nullptr; }
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body with no colliders still needs a shape
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> parts;  // in compound child order
  std::vector<WheelCollider*> wheels;
  std::uint64_t stamp = ~std::uint64_t{0};  // transform stamp after our last write
  int layer = 0;
  btTransform previous = btTransform::getIdentity();  // centre-of-mass pose before the step
  btVector3 preVelocity{0, 0, 0};  // a dynamic body's linear velocity before the step
  Vec3 appliedCom{0.0f};           // centre of mass the compound is built for
  // Half the thinnest part: a body that moves no further in a step sweeps none of them.
  float sweepFrom = 0;
  // The rigidbody's kinematic switch as of the last rebuild (every change rebuilds): the
  // step's walks read it here instead of in the component.
  bool isKinematic = false;
  std::uint64_t serial = 0;  // when it joined bodyOrder: sorts wheeled bodies into its order
};

inline btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat quat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt(const Vec3& p, const Quat& q) {
  return btTransform(bt(q), bt(p));
}

inline Kind kindOf(const btCollisionObject* o) {
  return static_cast<Kind>(o->getUserIndex());
}
inline int layerOf(const btCollisionObject* o) {
  return o->getUserIndex2();
}

// The collider a point of a contact stands for: `index` is the compound child for bodies.
Collider* colliderOf(const btCollisionObject* o, int index);

}  // namespace physics_detail

// Keeps the layer matrix for Bullet's broadphase. Two bodies that never move under forces
// make no pair. A trigger pairs only with kinematic bodies: the broadphase then finds
// their overlaps for free, and the narrow test runs after the step (triggers against
// dynamic bodies are tested at the bodies' end pose instead).
struct PairFilter : btOverlapFilterCallback {
  const std::array<std::uint32_t, 32>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// The closest hit of a ray, choosing objects by layer mask and kind.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
  std::uint32_t layers;
  bool triggers;
  const btCollisionObject* skip;
  int childIndex = -1;

  RayQuery(const btVector3& from, const btVector3& to, std::uint32_t mask, bool hitTriggers,
           const btCollisionObject* skipObject)
      : ClosestRayResultCallback(from, to), layers(mask), triggers(hitTriggers), skip(skipObject) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = static_cast<int>(mask);
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip) return false;
    if (!triggers && physics_detail::kindOf(o) == physics_detail::Kind::Trigger) return false;
    return (layers & (1u << (physics_detail::layerOf(o) & 31))) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

struct PhysicsWorld::Impl {
  // Bullet keeps a pool of 4096 contact manifolds and 4096 collision algorithms up front,
  // over 4 MB; a level touches a few dozen pairs at once. Past the pool Bullet allocates
  // from the heap, so a smaller pool changes nothing but the memory held.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  // Declared in destruction order's reverse: the filter outlives the world that calls it.
  PairFilter filter;
  btDefaultCollisionConfiguration configuration{poolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::array<std::uint32_t, 32> matrix;  // bit b of row a: layers a and b collide
  std::unordered_map<const Collider*, std::unique_ptr<physics_detail::ColliderRecord>> colliders;
  std::unordered_map<const Rigidbody*, std::unique_ptr<physics_detail::BodyRecord>> bodies;
  std::vector<physics_detail::BodyRecord*> bodyOrder;       // deterministic iteration
  std::vector<physics_detail::ColliderRecord*> looseOrder;  // static colliders and triggers
  // The loose records by the transform they stand on, which is watched for moves, so a
  // sync visits only those that moved; layers are re-read when any layer was set.
  std::unordered_map<const Transform*, std::vector<physics_detail::ColliderRecord*>> looseOn;
  Runtime* runtime = nullptr;  // whose movedTransforms() report the watched transforms
  std::uint64_t looseSerial = 0;
  std::uint64_t seenLayerChanges = 0;
  // The layer count bodies were last checked at: the step reads their objects' layers
  // only when some layer was set since.
  std::uint64_t seenBodyLayerChanges = ~std::uint64_t{0};
  std::uint64_t bodySerial = 0;
  // Scratch of a step, in bodyOrder's order: the bodies with work after Bullet's step
  // (dynamic ones, and kinematic ones with parts that moved far enough to sweep), and of
  // those the ones with parts to test against triggers.
  std::vector<physics_detail::BodyRecord*> afterStep;
  std::vector<physics_detail::BodyRecord*> triggerTested;
  std::vector<physics_detail::BodyRecord*> wheeled;         // scratch: bodies with wheels this step
  std::vector<physics_detail::ColliderRecord*> movedLoose;  // scratch of syncMovedLoose
  // Enabled wheels, with the body each belongs to as of `bodiesVersion`.
  struct Wheel {
    WheelCollider* wheel;
    physics_detail::BodyRecord* body;
    std::uint64_t version;
  };
  std::vector<Wheel> wheels;
  std::uint64_t bodiesVersion = 1;  // grows whenever a body joins or leaves

  // Pairs seen in the last step (trigger overlaps, contacts), smaller pointer first.
  struct Pair {
    const Collider* a;
    const Collider* b;
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  struct PairHash {
    std::size_t operator()(const Pair& p) const {
      return std::hash<const void*>()(p.a) * 31u ^ std::hash<const void*>()(p.b);
    }
  };
  std::vector<Pair> triggerPairs;
  std::vector<Pair> contactPairs;
  // Contact pairs that lost touch within the last kPartingSteps steps, with the steps left:
  // touching again before then is the same contact (a resting contact's points come and go),
  // not a new enter. A pair counts as parted only once its count runs out.
  static constexpr int kPartingSteps = 5;
  std::unordered_map<Pair, int, PairHash> partingContacts;

  Impl();
  ~Impl();

  physics_detail::BodyRecord* bodyFor(const Collider& c) const;
  void attach(physics_detail::ColliderRecord& rec);
  void detach(physics_detail::ColliderRecord& rec);
  void rebuild(physics_detail::BodyRecord& rec);
  void addBody(physics_detail::BodyRecord& rec);
  void removeBody(physics_detail::BodyRecord& rec);
  void forgetPairs(const Collider* c);
  // Takes moved transforms into Bullet; `forQueries` also refreshes the bounds of moved
  // bodies, which the step does by itself.
  void syncFromTransforms(bool forQueries);
  // One body's part of it.
  void syncBody(physics_detail::BodyRecord& rec, bool layersMayDiffer, bool forQueries);
  // Whether any body's layer may differ from its record's; from now on, none does.
  bool takeLayerChanges();
  void syncLoose(physics_detail::ColliderRecord& rec, bool force);
  void addLoose(physics_detail::ColliderRecord& rec);
  void removeLoose(physics_detail::ColliderRecord& rec);
  // syncLoose for every loose record that may have moved or changed layer, in
  // looseOrder's order; with `carriedOnly`, only triggers carried by a body, the others'
  // reports staying for the next call.
  void syncMovedLoose(bool carriedOnly);
  // A dynamic body's pose after the step into its transform.
  void writeBack(physics_detail::BodyRecord& rec);
  void solveWheels(physics_detail::BodyRecord& rec, float dt);
  int groupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
  int maskOf(int layer) const { return static_cast<int>(matrix[layer & 31]); }
};

}  // namespace ape
