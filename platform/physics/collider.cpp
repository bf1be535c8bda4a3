/*
 * Keeps colliders and the physics world in step. Enabling a collider adds it to its runtime's
 * PhysicsWorld and disabling removes it; in between, record_ links it to its entry there. Setters
 * store the new value and report it through shapeChanged(), unless the value is exactly the same.
 * The Collision accessors at the end simply go through the collider that was hit.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"

namespace ape {

// record_ is not copied, so a clone does not share the original's entry in the world.
Collider::Collider(const Collider& other)
    : Behaviour(other),
      shape_(other.shape_),
      isTrigger_(other.isTrigger_),
      center_(other.center_) {}

// The world removed this collider in OnDisable; nothing is left to release.
Collider::~Collider() = default;

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

// Null means no body is known, which is also the answer while the collider has no record.
// NavMeshSurface::collect() takes null as static.
Rigidbody* Collider::attachedRigidbody() const {
  if (record_ == nullptr || record_->body == nullptr) return nullptr;
  return record_->body->rigidbody;
}

void Collider::OnEnable() {
  PhysicsWorld::of(gameObject().runtime()).add(*this);
}

void Collider::OnDisable() {
  PhysicsWorld::of(gameObject().runtime()).remove(*this);
}

// Without a record there is nothing to update, so the setters can be used before the collider is
// enabled.
void Collider::shapeChanged() {
  if (record_ != nullptr) PhysicsWorld::of(gameObject().runtime()).changed(*this);
}

void BoxCollider::setSize(const Vec3& size) {
  if (size == size_) return;
  size_ = size;
  shapeChanged();
}

void SphereCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (height == height_) return;
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
  if (axis == direction_) return;
  direction_ = axis;
  shapeChanged();
}

GameObject& Collision::gameObject() const {
  return collider->gameObject();
}

Transform& Collision::transform() const {
  return collider->transform();
}

// The top of the collider's hierarchy, which may be another object than the one carrying the
// collider.
Transform& Collision::root() const {
  return collider->transform().root();
}

}  // namespace ape
