#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a simulated
// body. A dynamic body moves under forces and writes its pose back to the object after
// every physics step; a kinematic body follows its object's transform and pushes dynamic
// bodies without being pushed. Moving the object of a dynamic body teleports the body.
//
// Units: kilograms, metres, seconds; angular velocity in radians per second, world axes.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

namespace physics_detail {
struct BodyRecord;
}

enum class ForceMode {
  Force,           // newtons, spread over the coming step
  Acceleration,    // metres per second squared, independent of mass, over the step
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, independent of mass
};

class Rigidbody : public Behaviour {
 public:
  Rigidbody() = default;
  // A copy takes the settings and the velocities; it joins a world when it is enabled.
  Rigidbody(const Rigidbody& other);
  Rigidbody& operator=(const Rigidbody&) = delete;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float kg);

  // Linear damping per second (0 = none) and angular damping per second.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);

  bool isKinematic() const { return kinematic_; }
  // Switches between dynamic and kinematic at any time; the pose is kept and a body that
  // becomes dynamic starts at rest.
  void setKinematic(bool kinematic);

  // Centre of mass in the object's local frame. Setting the same value again is free.
  const Vec3& centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const Vec3& local);
  Vec3 worldCenterOfMass() const;

  // Principal moments of inertia (kg m^2) about the centre of mass, in the object's axes.
  // Until set, they come from the box that bounds the colliders, filled with the mass.
  Vec3 inertiaTensor() const;
  void setInertiaTensor(const Vec3& moments);
  void resetInertiaTensor();

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Velocity of the body at a world point (linear plus angular part).
  Vec3 pointVelocity(const Vec3& worldPoint) const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // Drawn between the last two fixed steps (see BodyInterpolation): the transform seen in
  // Update, LateUpdate and on screen lags the physics pose by up to one step and moves
  // evenly at any frame rate. Off by default; position() and rotation() stay the
  // physics pose either way.
  bool interpolate() const { return interpolate_; }
  void setInterpolate(bool on);

  // The object's pose as the body sees it.
  Vec3 position() const;
  Quat rotation() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class BodyInterpolation;
  // The transform's current pose is ours, not a move by game code: physics keeps its own.
  void acceptTransformPose();
  bool interpolate_ = false;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  Vec3 centerOfMass_{0.0f};
  bool inertiaSet_ = false;
  Vec3 inertia_{1.0f};
  // Velocities kept while the body is outside a world.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  physics_detail::BodyRecord* record_ = nullptr;  // owned by the world while enabled
};

}  // namespace ape
