#pragma once
// Colliders: the shapes physics sees. A collider on an object with a Rigidbody, or on a
// child of one, is part of that body (a compound of all of them); a collider with no body
// above it is static town geometry. A trigger reports overlaps and never blocks movement.
//
// Sizes are in the object's local units and follow its world scale.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Rigidbody;

namespace physics_detail {
struct ColliderRecord;
}

class Collider : public Behaviour {
 public:
  enum class Shape { Box, Sphere, Capsule };

  Collider() = default;
  // A copy takes the settings; it joins a world when it is enabled.
  Collider(const Collider& other);
  Collider& operator=(const Collider&) = delete;
  ~Collider() override;

  Shape shape() const { return shape_; }

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Offset of the shape from the object's origin, local units.
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);

  // The live body this collider belongs to (on this object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  // Tells the world that the shape's size changed.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  Shape shape_ = Shape::Box;
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  physics_detail::ColliderRecord* record_ = nullptr;  // owned by the world while enabled
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  explicit BoxCollider(const Vec3& size) : Collider(Shape::Box), size_(size) {}
  // Full edge lengths, local units.
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size);

 private:
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  explicit SphereCollider(float radius) : Collider(Shape::Sphere), radius_(radius) {}
  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  float radius_ = 0.5f;
};

// A capsule along one local axis; `height` includes both end caps.
class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() : Collider(Shape::Capsule) {}
  CapsuleCollider(float radius, float height, Axis axis = Axis::Y)
      : Collider(Shape::Capsule), radius_(radius), height_(height), direction_(axis) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  Axis direction() const { return direction_; }
  void setRadius(float radius);
  void setHeight(float height);
  void setDirection(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

}  // namespace ape
