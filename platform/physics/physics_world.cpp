#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ape {

using physics_detail::BodyRecord;
using physics_detail::bt;
using physics_detail::ColliderRecord;
using physics_detail::Kind;
using physics_detail::kindOf;
using physics_detail::layerOf;
using physics_detail::quat;
using physics_detail::vec;

namespace physics_detail {

Collider* colliderOf(const btCollisionObject* o, int index) {
  if (o == nullptr) return nullptr;
  switch (kindOf(o)) {
    case Kind::Static:
    case Kind::Trigger:
      return static_cast<ColliderRecord*>(o->getUserPointer())->collider;
    case Kind::Dynamic:
    case Kind::Kinematic: {
      auto* b = static_cast<BodyRecord*>(o->getUserPointer());
      if (index >= 0 && index < static_cast<int>(b->parts.size())) return b->parts[index]->collider;
      if (b->parts.size() == 1) return b->parts[0]->collider;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace physics_detail

namespace {

// Bullet's damping factor d keeps (1 - d)^dt of the velocity per step; a drag of k per
// second should keep 1 - k*dt of it.
float dampingFor(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  float keep = std::max(0.0f, 1.0f - drag * dt);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// The smallest extent of a shape's own box.
float thinnestSize(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 e = hi - lo;
  return std::min({e.x(), e.y(), e.z()});
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c) {
  Vec3 s = glm::abs(c.transform().lossyScale());
  switch (c.shape()) {
    case Collider::Shape::Box: {
      Vec3 half =
          glm::max(glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f, Vec3(0.001f));
      return std::make_unique<btBoxShape>(bt(half));
    }
    case Collider::Shape::Sphere: {
      float r =
          std::abs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(std::max(r, 0.001f));
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = static_cast<int>(cap.direction());
      float along = s[axis];
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(std::abs(cap.radius()) * across, 0.001f);
      float cylinder = std::max(std::abs(cap.height()) * along - 2.0f * r, 0.0f);
      switch (cap.direction()) {
        case CapsuleCollider::Axis::X:
          return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case CapsuleCollider::Axis::Y:
          return std::make_unique<btCapsuleShape>(r, cylinder);
        case CapsuleCollider::Axis::Z:
          return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

// World pose of a collider's shape: the object's rotation at its scaled centre.
btTransform shapePose(const Collider& c) {
  const Transform& t = c.transform();
  return bt(t.transformPoint(c.center()), t.rotation());
}

// Bullet's pose of a body: its object's rotation at the centre of mass.
btTransform comPose(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  // A root body with its centre of mass at its origin stands at its local pose: the same
  // numbers the matrix product gives, without building the matrix (every moved body, every
  // step).
  if (t.parent() == nullptr && rb.centerOfMass() == Vec3(0.0f))
    return bt(t.position(), t.rotation());
  return bt(t.transformPoint(rb.centerOfMass()), t.rotation());
}

std::vector<std::shared_ptr<Anchor>> behavioursOf(GameObject& o) {
  std::vector<std::shared_ptr<Anchor>> out;
  for (Behaviour* b : o.getComponents<Behaviour>())
    out.push_back(b->anchor());
  return out;
}

// The objects that hear about a collider: its own, and its body's when that is another.
std::vector<GameObject*> receiversOf(const Collider& c) {
  std::vector<GameObject*> out{&c.gameObject()};
  if (Rigidbody* rb = c.attachedRigidbody(); rb != nullptr && &rb->gameObject() != out[0]) {
    out.push_back(&rb->gameObject());
  }
  return out;
}

template <class F>
void tell(const Collider& c, F&& call) {
  for (GameObject* o : receiversOf(c)) {
    for (const auto& a : behavioursOf(*o)) {
      auto* b = static_cast<Behaviour*>(a->object);
      if (b != nullptr && b->isActiveAndEnabled()) call(*b);
    }
  }
}

bool registered(const Collider* c, const PhysicsWorld::Impl& impl) {
  return impl.colliders.count(c) != 0;
}

// Queries the world for trigger overlaps of one object.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& impl;
  const btCollisionObject* self;
  const BodyRecord* selfBody;
  bool triggersOnly;
  std::vector<std::pair<const Collider*, const Collider*>>& found;

  OverlapQuery(const PhysicsWorld::Impl& i, const btCollisionObject* s, const BodyRecord* sb,
               bool only, std::vector<std::pair<const Collider*, const Collider*>>& out)
      : impl(i), self(s), selfBody(sb), triggersOnly(only), found(out) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = impl.maskOf(layerOf(s));
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    Kind k = kindOf(o);
    if (triggersOnly && k != Kind::Trigger) return false;
    if (k == Kind::Trigger) {
      auto* rec = static_cast<const ColliderRecord*>(o->getUserPointer());
      if (rec->body != nullptr && rec->body == selfBody) return false;
    }
    if ((k == Kind::Dynamic || k == Kind::Kinematic) && o->getUserPointer() == selfBody) {
      return false;
    }
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* mine = w0->getCollisionObject() == self ? w0 : w1;
    const btCollisionObjectWrapper* other = mine == w0 ? w1 : w0;
    const Collider* a = physics_detail::colliderOf(self, mine->m_index);
    const Collider* b = physics_detail::colliderOf(other->getCollisionObject(), other->m_index);
    if (a != nullptr && b != nullptr && a != b) found.emplace_back(a, b);
    return 0;
  }
};

// Sweeps one convex part of a fast body against triggers; every hit along the way counts.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl& impl;
  const BodyRecord* selfBody;
  std::vector<const Collider*>& hits;

  SweepQuery(const PhysicsWorld::Impl& i, const BodyRecord* sb, int layer,
             std::vector<const Collider*>& out)
      : impl(i), selfBody(sb), hits(out) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = impl.maskOf(layer);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    if (kindOf(o) != Kind::Trigger) return false;
    auto* rec = static_cast<const ColliderRecord*>(o->getUserPointer());
    return rec->body == nullptr || rec->body != selfBody;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.push_back(physics_detail::colliderOf(r.m_hitCollisionObject, -1));
    return m_closestHitFraction;  // keep looking: every trigger on the way is entered
  }
};

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  Kind ka = kindOf(oa);
  Kind kb = kindOf(ob);
  if (ka == Kind::Trigger || kb == Kind::Trigger) {
    const btCollisionObject* trigger = ka == Kind::Trigger ? oa : ob;
    const btCollisionObject* other = trigger == oa ? ob : oa;
    if (kindOf(other) != Kind::Kinematic) return false;
    auto* rec = static_cast<const ColliderRecord*>(trigger->getUserPointer());
    if (rec->body != nullptr && rec->body == other->getUserPointer()) return false;
  } else if (ka != Kind::Dynamic && kb != Kind::Dynamic) {
    return false;
  }
  return ((*matrix)[layerOf(oa) & 31] & (1u << (layerOf(ob) & 31))) != 0;
}

namespace {

// Pairs with a trigger get no contact manifold during the step.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (kindOf(a) == Kind::Trigger || kindOf(b) == Kind::Trigger) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// --- the world ------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  matrix.fill(0xffffffffu);
  filter.matrix = &matrix;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&nearCallback);
  // Static colliders and triggers are marked asleep and refresh their bounds only when
  // their transforms move (syncLoose), instead of every step for every object.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::Impl::~Impl() {
  // Every object leaves the world before anything is deleted.
  for (BodyRecord* b : bodyOrder) {
    if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
  }
  for (ColliderRecord* c : looseOrder) {
    if (c->object) world.removeCollisionObject(c->object.get());
  }
  for (auto& [c, rec] : colliders)
    const_cast<Collider*>(c)->record_ = nullptr;
  for (auto& [b, rec] : bodies)
    const_cast<Rigidbody*>(b)->record_ = nullptr;
  bodies.clear();
  colliders.clear();
}

BodyRecord* PhysicsWorld::Impl::bodyFor(const Collider& c) const {
  for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) {
      auto it = bodies.find(rb);
      if (it != bodies.end()) return it->second.get();
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::forgetPairs(const Collider* c) {
  auto has = [c](const Pair& p) { return p.a == c || p.b == c; };
  std::erase_if(triggerPairs, has);
  std::erase_if(contactPairs, has);
  std::erase_if(partingContacts, [&](const auto& entry) { return has(entry.first); });
}

void PhysicsWorld::Impl::attach(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  rec.layer = c.gameObject().layer();
  rec.body = bodyFor(c);
  if (!c.isTrigger() && rec.body != nullptr) {
    rec.body->parts.push_back(&rec);
    rebuild(*rec.body);
    return;
  }
  rec.object = std::make_unique<btCollisionObject>();
  rec.object->setCollisionShape(rec.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rec.object->setCollisionFlags(flags);
  rec.object->setUserIndex(static_cast<int>(c.isTrigger() ? Kind::Trigger : Kind::Static));
  rec.object->setUserIndex2(rec.layer & 31);
  rec.object->setUserPointer(&rec);
  rec.object->setWorldTransform(shapePose(c));
  rec.object->setActivationState(ISLAND_SLEEPING);
  rec.stamp = c.transform().changeStamp();
  world.addCollisionObject(rec.object.get(), groupOf(rec.layer), -1);
  addLoose(rec);
}

void PhysicsWorld::Impl::addLoose(ColliderRecord& rec) {
  Transform& t = rec.collider->transform();
  if (runtime == nullptr) {
    runtime = &t.gameObject().runtime();
    seenLayerChanges = GameObject::layerChanges();
  }
  rec.serial = ++looseSerial;
  looseOrder.push_back(&rec);
  looseOn[&t].push_back(&rec);
  t.watchMoves();
}

void PhysicsWorld::Impl::removeLoose(ColliderRecord& rec) {
  std::erase(looseOrder, &rec);
  Transform& t = rec.collider->transform();
  auto it = looseOn.find(&t);
  if (it == looseOn.end()) return;
  std::erase(it->second, &rec);
  if (it->second.empty()) looseOn.erase(it);
  t.unwatchMoves();
}

void PhysicsWorld::Impl::detach(ColliderRecord& rec) {
  if (rec.part()) {
    if (BodyRecord* b = rec.body) {
      std::erase(b->parts, &rec);
      rebuild(*b);
    }
  } else {
    world.removeCollisionObject(rec.object.get());
    rec.object.reset();
    removeLoose(rec);
  }
  rec.body = nullptr;
}

void PhysicsWorld::Impl::rebuild(BodyRecord& rec) {
  Rigidbody& rb = *rec.rigidbody;
  const Transform& bt_ = rb.transform();
  bool hadBody = rec.body != nullptr;
  btVector3 linear = hadBody ? rec.body->getLinearVelocity() : bt(rb.velocity_);
  btVector3 angular = hadBody ? rec.body->getAngularVelocity() : bt(rb.angularVelocity_);
  bool wasKinematic = hadBody && rec.body->isKinematicObject();
  if (hadBody && rec.body->isInWorld()) world.removeRigidBody(rec.body.get());

  // Bullet's body origin is the centre of mass: children sit at their pose minus it.
  Vec3 comWorld = bt_.transformPoint(rb.centerOfMass());
  Quat inv = glm::inverse(bt_.rotation());
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.parts.size()));
  for (ColliderRecord* part : rec.parts) {
    const Collider& c = *part->collider;
    Vec3 local = inv * (c.transform().transformPoint(c.center()) - comWorld);
    Quat rot = inv * c.transform().rotation();
    compound->addChildShape(bt(local, rot), part->shape.get());
  }
  if (rec.parts.empty()) {
    if (!rec.placeholder) rec.placeholder = std::make_unique<btSphereShape>(0.05f);
    compound->addChildShape(btTransform::getIdentity(), rec.placeholder.get());
  }

  bool kinematic = rb.isKinematic();
  rec.isKinematic = kinematic;
  float mass = kinematic ? 0.0f : rb.mass();
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (rb.inertiaSet_) {
      inertia = bt(rb.inertia_);
    } else {
      btVector3 lo, hi;
      compound->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 e = hi - lo;
      inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                          e.x() * e.x() + e.y() * e.y()) *
                (mass / 12.0f);
    }
  }

  btTransform pose = bt(comWorld, bt_.rotation());
  if (!hadBody) {
    rec.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, rec.motion.get(), compound.get(), inertia);
    rec.body = std::make_unique<btRigidBody>(info);
  } else {
    rec.body->setCollisionShape(compound.get());
    rec.body->setMassProps(mass, inertia);
    rec.motion->setWorldTransform(pose);
  }
  rec.compound = std::move(compound);
  rec.sweepFrom = std::numeric_limits<float>::max();
  for (ColliderRecord* part : rec.parts)
    rec.sweepFrom = std::min(rec.sweepFrom, 0.5f * thinnestSize(*part->shape));
  btRigidBody& body = *rec.body;
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.setCenterOfMassTransform(pose);

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rec.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  // Bodies never sleep: a sleeping kinematic body stops following its transform, and a
  // vehicle at rest must still answer its wheels.
  body.setActivationState(DISABLE_DEACTIVATION);
  float dt = rb.gameObject().runtime().time().fixedDeltaTime;
  body.setDamping(dampingFor(rb.drag(), dt), dampingFor(rb.angularDrag(), dt));
  int rbFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!rb.useGravity()) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(rbFlags);
  body.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
  body.updateInertiaTensor();

  if (kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else if (wasKinematic) {
    // A body let go by its animation starts at rest where it stands.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
  }
  body.clearForces();
  body.setUserIndex(static_cast<int>(kinematic ? Kind::Kinematic : Kind::Dynamic));
  rec.layer = rb.gameObject().layer();
  body.setUserIndex2(rec.layer & 31);
  body.setUserPointer(&rec);
  rec.appliedCom = rb.centerOfMass();
  rec.stamp = bt_.changeStamp();
  world.addRigidBody(&body, groupOf(rec.layer), -1);
}

void PhysicsWorld::Impl::addBody(BodyRecord& rec) {
  ++bodiesVersion;
  rebuild(rec);
  // Colliders under the body that were static geometry, or parts of a body further up,
  // now belong to it.
  std::vector<ColliderRecord*> moved;
  for (Collider* c : rec.rigidbody->gameObject().getComponentsInChildren<Collider>(true)) {
    auto it = colliders.find(c);
    if (it == colliders.end()) continue;
    ColliderRecord& cr = *it->second;
    if (bodyFor(*c) != &rec || cr.body == &rec) continue;
    forgetPairs(c);
    if (cr.part() && cr.body != nullptr) {
      std::erase(cr.body->parts, &cr);
      rebuild(*cr.body);
    } else if (!cr.part()) {
      world.removeCollisionObject(cr.object.get());
      cr.object.reset();
      removeLoose(cr);
    }
    cr.body = nullptr;
    moved.push_back(&cr);
  }
  for (ColliderRecord* cr : moved) {
    if (cr->collider->isTrigger()) {
      attach(*cr);
    } else {
      cr->layer = cr->collider->gameObject().layer();
      cr->body = &rec;
      rec.parts.push_back(cr);
    }
  }
  rebuild(rec);
}

void PhysicsWorld::Impl::removeBody(BodyRecord& rec) {
  ++bodiesVersion;
  Rigidbody& rb = *rec.rigidbody;
  rb.velocity_ = vec(rec.body->getLinearVelocity());
  rb.angularVelocity_ = vec(rec.body->getAngularVelocity());
  if (rec.body->isInWorld()) world.removeRigidBody(rec.body.get());
  std::vector<ColliderRecord*> orphans = rec.parts;
  for (ColliderRecord* c : looseOrder) {
    if (c->body == &rec) orphans.push_back(c);
  }
  rec.parts.clear();
  bodies.erase(&rb);  // frees rec
  std::erase(bodyOrder, &rec);
  rb.record_ = nullptr;
  for (ColliderRecord* c : orphans) {
    forgetPairs(c->collider);
    if (!c->part()) {
      world.removeCollisionObject(c->object.get());
      c->object.reset();
      removeLoose(*c);
    }
    c->body = nullptr;
    attach(*c);
  }
}

void PhysicsWorld::Impl::syncLoose(ColliderRecord& rec, bool force) {
  const Collider& c = *rec.collider;
  if (c.gameObject().layer() != rec.layer) {
    rec.layer = c.gameObject().layer();
    world.removeCollisionObject(rec.object.get());
    rec.object->setUserIndex2(rec.layer & 31);
    world.addCollisionObject(rec.object.get(), groupOf(rec.layer), -1);
  }
  std::uint64_t stamp = c.transform().changeStamp();
  if (!force && stamp == rec.stamp) return;
  rec.stamp = stamp;
  rec.object->setWorldTransform(shapePose(c));
  world.updateSingleAabb(rec.object.get());
}

bool PhysicsWorld::Impl::takeLayerChanges() {
  if (GameObject::layerChanges() == seenBodyLayerChanges) return false;
  seenBodyLayerChanges = GameObject::layerChanges();
  return true;
}

void PhysicsWorld::Impl::syncBody(BodyRecord& rec, bool layersMayDiffer, bool forQueries) {
  Rigidbody& rb = *rec.rigidbody;
  if (layersMayDiffer && rb.gameObject().layer() != rec.layer) rebuild(rec);
  std::uint64_t stamp = rb.transform().changeStamp();
  if (stamp == rec.stamp) return;
  rec.stamp = stamp;
  btTransform pose = comPose(rb);
  btRigidBody& body = *rec.body;
  rec.motion->setWorldTransform(pose);
  body.setWorldTransform(pose);
  if (!rec.isKinematic) {
    // Game code moved a dynamic body: it jumps there, keeping its velocity.
    body.setInterpolationWorldTransform(pose);
    body.setCenterOfMassTransform(pose);
  }
  if (forQueries) world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::syncFromTransforms(bool forQueries) {
  bool layersMayDiffer = takeLayerChanges();
  for (BodyRecord* rec : bodyOrder)
    syncBody(*rec, layersMayDiffer, forQueries);
  syncMovedLoose(false);
}

void PhysicsWorld::Impl::syncMovedLoose(bool carriedOnly) {
  if (runtime == nullptr) return;
  std::vector<Transform*>& moved = runtime->movedTransforms();
  if (!carriedOnly && GameObject::layerChanges() != seenLayerChanges) {
    // A layer was set somewhere: every record checks its layer, and its stamp, as a
    // full walk always did.
    seenLayerChanges = GameObject::layerChanges();
    for (Transform* t : moved)
      t->takeMoveReport();
    moved.clear();
    for (ColliderRecord* rec : looseOrder)
      syncLoose(*rec, false);
    return;
  }
  if (moved.empty()) return;
  movedLoose.clear();
  std::size_t kept = 0;
  for (Transform* t : moved) {
    auto it = looseOn.find(t);
    bool keep = false;
    if (it != looseOn.end()) {
      for (ColliderRecord* rec : it->second) {
        if (!carriedOnly || rec->body != nullptr) {
          movedLoose.push_back(rec);
        } else {
          keep = true;
        }
      }
    }
    if (keep) {
      moved[kept++] = t;
    } else {
      t->takeMoveReport();
    }
  }
  moved.resize(kept);
  // The same records, in the same order, that a walk of looseOrder would find moved.
  std::sort(movedLoose.begin(), movedLoose.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; });
  movedLoose.erase(std::unique(movedLoose.begin(), movedLoose.end()), movedLoose.end());
  for (ColliderRecord* rec : movedLoose)
    syncLoose(*rec, false);
}

void PhysicsWorld::Impl::writeBack(BodyRecord& rec) {
  Rigidbody& rb = *rec.rigidbody;
  const btTransform& pose = rec.body->getWorldTransform();
  Quat rot = glm::normalize(quat(pose.getRotation()));
  Transform& t = rb.transform();
  Vec3 offset = rot * (rb.centerOfMass() * t.lossyScale());
  t.setPositionAndRotation(vec(pose.getOrigin()) - offset, rot);
  rec.stamp = t.changeStamp();
}

// --- PhysicsWorld ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Runtime& runtime) {
  PhysicsWorld& w = runtime.state<PhysicsWorld>();
  if (!w.registered_) {
    w.registered_ = true;
    runtime.addSubsystem(&w);
  }
  return w;
}

PhysicsWorld& PhysicsWorld::current() {
  return of(Runtime::current());
}

void PhysicsWorld::add(Collider& c) {
  if (c.record_ != nullptr) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->shape = makeShape(c);
  c.record_ = rec.get();
  ColliderRecord& r = *rec;
  impl_->colliders[&c] = std::move(rec);
  impl_->attach(r);
}

void PhysicsWorld::remove(Collider& c) {
  auto it = impl_->colliders.find(&c);
  if (it == impl_->colliders.end()) return;
  impl_->forgetPairs(&c);
  impl_->detach(*it->second);
  impl_->colliders.erase(it);
  c.record_ = nullptr;
}

void PhysicsWorld::changed(Collider& c) {
  auto it = impl_->colliders.find(&c);
  if (it == impl_->colliders.end()) return;
  ColliderRecord& rec = *it->second;
  impl_->forgetPairs(&c);
  impl_->detach(rec);
  rec.shape = makeShape(c);
  impl_->attach(rec);
}

void PhysicsWorld::add(Rigidbody& rb) {
  if (rb.record_ != nullptr) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rigidbody = &rb;
  rb.record_ = rec.get();
  BodyRecord& r = *rec;
  impl_->bodies[&rb] = std::move(rec);
  r.serial = ++impl_->bodySerial;
  impl_->bodyOrder.push_back(&r);
  impl_->addBody(r);
}

void PhysicsWorld::remove(Rigidbody& rb) {
  auto it = impl_->bodies.find(&rb);
  if (it == impl_->bodies.end()) return;
  impl_->removeBody(*it->second);
}

void PhysicsWorld::changed(Rigidbody& rb) {
  auto it = impl_->bodies.find(&rb);
  if (it == impl_->bodies.end()) return;
  impl_->rebuild(*it->second);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, bool hitTriggers) {
  float len = math::magnitude(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance * len)) return false;
  impl_->syncFromTransforms(true);
  btVector3 from = bt(origin);
  btVector3 to = bt(origin + direction / len * maxDistance);
  RayQuery q(from, to, layerMask, hitTriggers, nullptr);
  impl_->world.rayTest(from, to, q);
  if (!q.hasHit()) return false;
  hit.distance = q.m_closestHitFraction * maxDistance;
  hit.point = vec(q.m_hitPointWorld);
  hit.normal = math::normalized(vec(q.m_hitNormalWorld));
  hit.collider = physics_detail::colliderOf(q.m_collisionObject, q.childIndex);
  return true;
}

Vec3 PhysicsWorld::gravity() const {
  return vec(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
  impl_->world.setGravity(bt(g));
  for (BodyRecord* b : impl_->bodyOrder) {
    if (b->rigidbody->useGravity()) b->body->setGravity(bt(g));
  }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::warn("ignoreLayerCollision: layers ", a, " and ", b, " must be 0 to 31");
    return;
  }
  auto set = [&](int row, int col) {
    if (ignore) {
      impl_->matrix[row] &= ~(1u << col);
    } else {
      impl_->matrix[row] |= 1u << col;
    }
  };
  set(a, b);
  set(b, a);
  // Pairs made under the old matrix are dropped; the broadphase asks the filter again.
  auto* cache = impl_->broadphase.getOverlappingPairCache();
  btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    if (btBroadphaseProxy* p = objects[i]->getBroadphaseHandle()) {
      cache->cleanProxyFromPairs(p, &impl_->dispatcher);
    }
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  return (impl_->matrix[a & 31] & (1u << (b & 31))) != 0;
}

// --- the step -------------------------------------------------------------------------

namespace {

using Impl = PhysicsWorld::Impl;
using Pair = Impl::Pair;
using PairSet = std::unordered_set<Pair, Impl::PairHash>;
using Overlaps = std::vector<std::pair<const Collider*, const Collider*>>;

// A body that moved further than this in one step was placed there, not driven there:
// it is not swept along the way.
constexpr float kTeleportDistance = 10.0f;

Pair orderedPair(const Collider* a, const Collider* b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

// One touching pair from Bullet's manifolds, with what both sides' callbacks need.
struct Contact {
  Pair pair;
  const Collider* a;  // on the manifold's body 0
  const Collider* b;
  Rigidbody* bodyA;
  Rigidbody* bodyB;
  Vec3 velocityA{0.0f};
  Vec3 velocityB{0.0f};
  std::vector<ContactPoint> points;  // seen from a; normals from b toward a
};

// Whether a part of the body moved more than half its thickness in the step (and less
// than a teleport): it is then swept from its previous pose.
bool sweepsThisStep(const BodyRecord& b) {
  float moved = (b.body->getWorldTransform().getOrigin() - b.previous.getOrigin()).length();
  // Most bodies move less than any of their parts is thick: nothing to sweep.
  return moved > b.sweepFrom && moved <= kTeleportDistance;
}

// Step 1: moved transforms reach Bullet. A kinematic body sweeps from where it stood
// before its transform moved it; a dynamic one from where it stands after a teleport.
// A dynamic body's velocity before the step is kept for the contacts (a kinematic one
// reports the velocity Bullet works out from its move, which the body keeps after the
// step). One walk does all of it and lists the bodies the walk after the step needs:
// every dynamic one, and the kinematic ones (whose step pose is the one set here) that
// carry parts and moved far enough to sweep. With hundreds of bodies, every walk over
// them costs a round of cache misses.
void takeMovedPoses(Impl& w) {
  bool layersMayDiffer = w.takeLayerChanges();
  w.afterStep.clear();
  for (BodyRecord* b : w.bodyOrder) {
    btTransform before = b->body->getWorldTransform();
    w.syncBody(*b, layersMayDiffer, false);
    if (b->isKinematic) {
      b->previous = before;
      if (!b->parts.empty() && sweepsThisStep(*b)) w.afterStep.push_back(b);
    } else {
      b->previous = b->body->getWorldTransform();
      b->preVelocity = b->body->getLinearVelocity();
      w.afterStep.push_back(b);
    }
  }
  w.syncMovedLoose(false);
}

// Step 2: wheels push their bodies before the step, with the forces game code set this
// step, body by body in bodyOrder's order.
void pushWheels(Impl& w, float dt) {
  w.wheeled.clear();
  for (Impl::Wheel& wh : w.wheels) {
    if (wh.version != w.bodiesVersion) {
      Rigidbody* rb = wh.wheel->attachedRigidbody();
      auto it = rb != nullptr ? w.bodies.find(rb) : w.bodies.end();
      wh.body = it != w.bodies.end() ? it->second.get() : nullptr;
      wh.version = w.bodiesVersion;
    }
    if (wh.body == nullptr) continue;
    if (wh.body->wheels.empty()) w.wheeled.push_back(wh.body);
    wh.body->wheels.push_back(wh.wheel);
  }
  std::sort(w.wheeled.begin(), w.wheeled.end(),
            [](const BodyRecord* a, const BodyRecord* b) { return a->serial < b->serial; });
  for (BodyRecord* b : w.wheeled) {
    w.solveWheels(*b, dt);
    b->wheels.clear();
    if (!b->isKinematic) b->preVelocity = b->body->getLinearVelocity();
  }
}

// Steps 3 and 4: one Bullet step, then dynamic bodies write their poses back and the
// triggers they carry follow them. The same walk lists the bodies step 5a tests against
// triggers.
void stepBodies(Impl& w, float dt) {
  w.world.stepSimulation(dt, 0, dt);
  w.triggerTested.clear();
  for (BodyRecord* b : w.afterStep) {
    if (!b->isKinematic) w.writeBack(*b);
    if (!b->parts.empty()) w.triggerTested.push_back(b);
  }
  w.syncMovedLoose(true);
}

// Kinematic bodies against triggers: the broadphase already paired them.
void overlapKinematicBodies(Impl& w, Overlaps& overlaps) {
  btBroadphasePairArray& pairs = w.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    const btCollisionObject* body = kindOf(a) == Kind::Kinematic ? a : b;
    const btCollisionObject* trigger = body == a ? b : a;
    if (kindOf(body) != Kind::Kinematic || kindOf(trigger) != Kind::Trigger) continue;
    auto* rec = static_cast<const BodyRecord*>(body->getUserPointer());
    if (rec->parts.empty()) continue;
    OverlapQuery q(w, body, rec, true, overlaps);
    w.world.contactPairTest(const_cast<btCollisionObject*>(body),
                            const_cast<btCollisionObject*>(trigger), q);
  }
}

// A part that moved more than half its thinnest size is swept from its previous pose, so
// a fast body enters every trigger on its way.
void sweepFastParts(Impl& w, BodyRecord& b, Overlaps& overlaps) {
  if (!sweepsThisStep(b)) return;
  const btTransform& now = b.body->getWorldTransform();
  float moved = (now.getOrigin() - b.previous.getOrigin()).length();
  for (int i = 0; i < static_cast<int>(b.parts.size()); ++i) {
    auto* shape = static_cast<btConvexShape*>(b.compound->getChildShape(i));
    if (moved <= 0.5f * thinnestSize(*shape)) continue;
    const btTransform& child = b.compound->getChildTransform(i);
    std::vector<const Collider*> hits;
    SweepQuery sweep(w, &b, b.layer, hits);
    w.world.convexSweepTest(shape, b.previous * child, now * child, sweep);
    for (const Collider* t : hits) {
      if (t != nullptr) overlaps.emplace_back(b.parts[i]->collider, t);
    }
  }
}

// Step 5a: trigger overlaps at the end pose, and along the way for fast bodies; each pair
// once, in the order first found.
std::vector<Pair> triggerOverlaps(Impl& w) {
  Overlaps overlaps;
  overlapKinematicBodies(w, overlaps);
  for (BodyRecord* b : w.triggerTested) {
    if (!b->isKinematic) {
      OverlapQuery q(w, b->body.get(), b, true, overlaps);
      w.world.contactTest(b->body.get(), q);
    }
    sweepFastParts(w, *b, overlaps);
  }
  for (ColliderRecord* rec : w.looseOrder) {
    if (rec->body == nullptr || kindOf(rec->object.get()) != Kind::Trigger) continue;
    OverlapQuery q(w, rec->object.get(), rec->body, false, overlaps);
    w.world.contactTest(rec->object.get(), q);
  }
  std::vector<Pair> triggers;
  PairSet seen;
  for (auto [a, b] : overlaps) {
    Pair p = orderedPair(a, b);
    if (seen.insert(p).second) triggers.push_back(p);
  }
  return triggers;
}

// The body of one side of a manifold and its velocity before the step; none for statics.
Vec3 velocityBefore(const btCollisionObject* o, Rigidbody*& rb) {
  Kind kd = kindOf(o);
  if (kd != Kind::Dynamic && kd != Kind::Kinematic) return Vec3(0.0f);
  auto* rec = static_cast<const BodyRecord*>(o->getUserPointer());
  rb = rec->rigidbody;
  return vec(rec->isKinematic ? rec->body->getLinearVelocity() : rec->preVelocity);
}

// Step 5b: contacts from Bullet's manifolds, points at or inside the surface only.
std::vector<Contact> readContacts(Impl& w) {
  std::vector<Contact> contacts;
  std::unordered_map<Pair, std::size_t, Impl::PairHash> contactIndex;
  int manifolds = w.dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = w.dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    for (int k = 0; k < man->getNumContacts(); ++k) {
      const btManifoldPoint& pt = man->getContactPoint(k);
      if (pt.getDistance() > 0) continue;
      Collider* c0 = physics_detail::colliderOf(o0, pt.m_index0);
      Collider* c1 = physics_detail::colliderOf(o1, pt.m_index1);
      if (c0 == nullptr || c1 == nullptr) continue;
      Pair p = orderedPair(c0, c1);
      auto [it, fresh] = contactIndex.try_emplace(p, contacts.size());
      if (fresh) {
        Contact c{p, c0, c1, nullptr, nullptr, {}, {}, {}};
        c.velocityA = velocityBefore(o0, c.bodyA);
        c.velocityB = velocityBefore(o1, c.bodyB);
        contacts.push_back(std::move(c));
      }
      Contact& c = contacts[it->second];
      ContactPoint cp;
      cp.point = vec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = vec(pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      cp.thisCollider = const_cast<Collider*>(c.a);
      cp.otherCollider = const_cast<Collider*>(c.b);
      c.points.push_back(cp);
    }
  }
  return contacts;
}

// Runs `callA` on the behaviours that hear about `a`, then `callB` on those of `b`, each
// only while both colliders are still in the world (a callback may remove either).
template <class A, class B>
void tellBoth(const Impl& w, const Pair& p, A&& callA, B&& callB) {
  auto live = [&] { return registered(p.a, w) && registered(p.b, w); };
  if (live())
    tell(*p.a, [&](Behaviour& h) {
      if (live()) callA(h);
    });
  if (live())
    tell(*p.b, [&](Behaviour& h) {
      if (live()) callB(h);
    });
}

bool stillTracked(const std::vector<Pair>& list, const Pair& p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

// Step 6a: enter or stay for this step's trigger pairs, exit for last step's that ended.
void reportTriggers(Impl& w, const std::vector<Pair>& triggers,
                    const std::vector<Pair>& oldTriggers) {
  PairSet was(oldTriggers.begin(), oldTriggers.end());
  for (const Pair& p : triggers) {
    if (!stillTracked(w.triggerPairs, p)) continue;
    bool enter = !was.count(p);
    auto* a = const_cast<Collider*>(p.a);
    auto* b = const_cast<Collider*>(p.b);
    tellBoth(
        w, p, [&](Behaviour& h) { enter ? h.OnTriggerEnter(*b) : h.OnTriggerStay(*b); },
        [&](Behaviour& h) { enter ? h.OnTriggerEnter(*a) : h.OnTriggerStay(*a); });
  }
  PairSet now(triggers.begin(), triggers.end());
  for (const Pair& p : oldTriggers) {
    if (now.count(p) || !registered(p.a, w) || !registered(p.b, w)) continue;
    auto* a = const_cast<Collider*>(p.a);
    auto* b = const_cast<Collider*>(p.b);
    tellBoth(
        w, p, [&](Behaviour& h) { h.OnTriggerExit(*b); },
        [&](Behaviour& h) { h.OnTriggerExit(*a); });
  }
}

// Step 6b: enter or stay for this step's contacts, each side seeing the other.
void reportContacts(Impl& w, const std::vector<Contact>& contacts,
                    const std::vector<Pair>& oldContacts) {
  PairSet was(oldContacts.begin(), oldContacts.end());
  for (const Contact& c : contacts) {
    if (!stillTracked(w.contactPairs, c.pair)) continue;
    bool enter = !was.count(c.pair);
    Collision forA;
    forA.collider = const_cast<Collider*>(c.b);
    forA.rigidbody = c.bodyB;
    forA.relativeVelocity = c.velocityA - c.velocityB;
    forA.contacts = c.points;
    Collision forB;
    forB.collider = const_cast<Collider*>(c.a);
    forB.rigidbody = c.bodyA;
    forB.relativeVelocity = c.velocityB - c.velocityA;
    forB.contacts = c.points;
    for (ContactPoint& cp : forB.contacts) {
      cp.normal = -cp.normal;
      std::swap(cp.thisCollider, cp.otherCollider);
    }
    auto report = [enter](Behaviour& h, Collision& what) {
      enter ? h.OnCollisionEnter(what) : h.OnCollisionStay(what);
    };
    Pair sides{c.a, c.b};  // a first, as the manifold has them
    tellBoth(
        w, sides, [&](Behaviour& h) { report(h, forA); }, [&](Behaviour& h) { report(h, forB); });
  }
}

// Step 6 (before the reports): pairs that touched before but not now start parting or
// count down; those touching again stop parting.
void updateParting(Impl& w, const std::vector<Pair>& touchedBefore) {
  PairSet now(w.contactPairs.begin(), w.contactPairs.end());
  for (auto it = w.partingContacts.begin(); it != w.partingContacts.end();) {
    if (now.count(it->first) != 0 || --it->second <= 0) {
      it = w.partingContacts.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pair& p : touchedBefore) {
    if (now.count(p) == 0) w.partingContacts.try_emplace(p, Impl::kPartingSteps);
  }
}

}  // namespace

void PhysicsWorld::fixedStep(float dt) {
  Impl& w = *impl_;
  takeMovedPoses(w);
  pushWheels(w, dt);
  stepBodies(w, dt);
  std::vector<Pair> triggers = triggerOverlaps(w);
  std::vector<Contact> contacts = readContacts(w);

  // Swap in this step's pairs first: a callback that removes a collider also removes its
  // pairs, and the next step sees that.
  std::vector<Pair> oldTriggers = std::move(w.triggerPairs);
  std::vector<Pair> oldContacts = std::move(w.contactPairs);
  w.triggerPairs = triggers;
  w.contactPairs.clear();
  for (const Contact& c : contacts)
    w.contactPairs.push_back(c.pair);
  // Pairs still parting go on as the same contact if they touch again.
  std::vector<Pair> continuing = oldContacts;
  for (const auto& [p, left] : w.partingContacts)
    continuing.push_back(p);
  updateParting(w, oldContacts);

  reportTriggers(w, triggers, oldTriggers);
  reportContacts(w, contacts, continuing);
}

void PhysicsWorld::add(WheelCollider& wheel) {
  if (wheel.registered_) return;
  wheel.registered_ = true;
  impl_->wheels.push_back({&wheel, nullptr, 0});
}

void PhysicsWorld::remove(WheelCollider& wheel) {
  wheel.registered_ = false;
  wheel.grounded_ = false;
  std::erase_if(impl_->wheels, [&](const Impl::Wheel& w) { return w.wheel == &wheel; });
}

}  // namespace ape
