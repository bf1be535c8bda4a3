/*
 * Puts the component's settings and game code's pushes onto a Bullet body that PhysicsWorld keeps
 * in a record. Setters store their value here first and, while there is a record, tell the world
 * through changed() or hand the value to Bullet. Without a record they only store. Velocities are
 * read from Bullet while a body exists and from the stored fields otherwise, whereas position and
 * rotation come from the transform.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/body_interpolation.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"

namespace ape {

using physics_detail::bt;
using physics_detail::vec;

namespace {

// Folds "no record" and "no Bullet body" into one null result, so callers need a single test.
btRigidBody* bodyOf(physics_detail::BodyRecord* rec) {
  return rec != nullptr ? rec->body.get() : nullptr;
}

}  // namespace

// Velocities go through the getters, because the source's own fields can lag behind Bullet while
// it is simulated. record_ is not taken over: it belongs to the source.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      interpolate_(other.interpolate_),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      centerOfMass_(other.centerOfMass_),
      inertiaSet_(other.inertiaSet_),
      inertia_(other.inertia_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

// The world removed this body in OnDisable; nothing is left to release.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  PhysicsWorld::of(gameObject().runtime()).add(*this);
  if (interpolate_) BodyInterpolation::of(gameObject().runtime()).add(*this);
}

// Undoes OnEnable in reverse, leaving interpolation before the world lets go of the body.
void Rigidbody::OnDisable() {
  if (interpolate_) BodyInterpolation::of(gameObject().runtime()).remove(*this);
  PhysicsWorld::of(gameObject().runtime()).remove(*this);
}

void Rigidbody::setInterpolate(bool on) {
  if (on == interpolate_) return;
  interpolate_ = on;
  if (record_ == nullptr) return;  // joins when enabled
  BodyInterpolation& b = BodyInterpolation::of(gameObject().runtime());
  on ? b.add(*this) : b.remove(*this);
}

// Marks the transform's current state as already accounted for, so the pose it holds now does not
// count as a fresh move.
void Rigidbody::acceptTransformPose() {
  if (record_ != nullptr) record_->stamp = transform().changeStamp();
}

void Rigidbody::setMass(float kg) {
  // Written as a negation so that NaN is caught along with zero and negatives. A tiny positive
  // mass such as 0.0005 is kept as given.
  if (!(kg > 0.0f)) {
    Log::warn("Rigidbody on ", gameObject().name(), ": mass ", kg, " is not positive; using 0.001");
    kg = 0.001f;
  }
  if (kg == mass_) return;
  mass_ = kg;
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::setDrag(float drag) {
  // With 0 as the first argument, NaN also ends up as 0, as does a negative drag.
  drag_ = std::max(0.0f, drag);
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Drops velocities that setVelocity only stored while the body was kinematic, before the world
  // hears of the switch.
  if (!kinematic) {
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
  }
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
  if (local == centerOfMass_) return;
  centerOfMass_ = local;
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  return transform().transformPoint(centerOfMass_);
}

Vec3 Rigidbody::inertiaTensor() const {
  if (inertiaSet_) return inertia_;
  if (btRigidBody* b = bodyOf(record_)) {
    btVector3 inv = b->getInvInertiaDiagLocal();
    // Bullet holds inverse moments: 0.5 becomes 2, and 0, an axis that cannot be turned, is
    // reported as 0 instead of dividing by zero.
    auto invert = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
  }
  return inertia_;
}

void Rigidbody::setInertiaTensor(const Vec3& moments) {
  // Clamped per axis, so (0, 2, 3) is stored as (0.000001, 2, 3) and each moment can be inverted.
  inertia_ = glm::max(moments, Vec3(1e-6f));
  inertiaSet_ = true;
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void Rigidbody::resetInertiaTensor() {
  inertiaSet_ = false;
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = bodyOf(record_)) return vec(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  velocity_ = v;
  // A kinematic body's value stays in the field and is not passed to Bullet.
  if (btRigidBody* b = bodyOf(record_); b != nullptr && !kinematic_) b->setLinearVelocity(bt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = bodyOf(record_)) return vec(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = bodyOf(record_); b != nullptr && !kinematic_) b->setAngularVelocity(bt(w));
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
  // Spin adds w x r: with w = (0, 2, 0) and r = (1, 0, 0), a body otherwise at rest gives (0, 0,
  // -2).
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Force and Acceleration add up in Bullet until its step and are lost without a body. The other
// two change the velocity at once, stored or live: an impulse of 10 on mass 2 adds 5.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = bodyOf(record_);
  switch (mode) {
    case ForceMode::Force:
      if (b != nullptr) b->applyCentralForce(bt(force));
      break;
    case ForceMode::Acceleration:
      if (b != nullptr) b->applyCentralForce(bt(force * mass_));
      break;
    case ForceMode::Impulse:
      setVelocity(velocity() + force / mass_);
      break;
    case ForceMode::VelocityChange:
      setVelocity(velocity() + force);
      break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = bodyOf(record_);
  if (b == nullptr) {
    AddForce(force, mode);
    return;
  }
  // Bullet takes the offset from the centre of mass along world axes, not the world point itself.
  btVector3 rel = bt(worldPoint - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(bt(force), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(bt(force * mass_), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(bt(force), rel);
      break;
    case ForceMode::VelocityChange:
      // Bullet divides by the mass again, so the linear change equals the given vector, while the
      // spin gained still depends on inertia.
      b->applyImpulse(bt(force * mass_), rel);
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (kinematic_) return;
  btRigidBody* b = bodyOf(record_);
  if (b == nullptr) return;
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(bt(torque));
      break;
    case ForceMode::Acceleration:
      // Adds one fixed step's worth of spin immediately, whatever the inertia: 10 over a 0.02 step
      // adds 0.2.
      b->setAngularVelocity(b->getAngularVelocity() +
                            bt(torque) * gameObject().runtime().time().fixedDeltaTime);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(bt(torque));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + bt(torque));
      break;
  }
}

// Read from the transform, so a pose set there shows before the next step takes it into Bullet.
Vec3 Rigidbody::position() const {
  return transform().position();
}

Quat Rigidbody::rotation() const {
  return transform().rotation();
}

}  // namespace ape
