#pragma once
// WheelCollider: a ray-cast wheel with a spring-damper suspension and slip-based tyre
// friction. It sits on a child object of a Rigidbody; the object's position is the wheel's
// centre with the suspension fully compressed, and the wheel hangs down the body's up axis
// by up to `suspensionDistance`. docs/wheel-model.md has the equations.
//
// Units: metres, kilograms, newtons, newton-metres; slips in metres per second.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class Collider;
class Rigidbody;

// Tyre force against slip: rises from 0 to (extremumSlip, extremumValue), then eases to
// (asymptoteSlip, asymptoteValue) and stays there; odd in the slip. Values are newtons of
// grip at the reference load; `stiffness` scales the whole curve.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 20000.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 10000.0f;
  float stiffness = 1.0f;

  // The curve's value at `slip` (metres per second), stiffness included.
  float evaluate(float slip) const;
};

struct JointSpring {
  float spring = 35000.0f;      // newtons per metre
  float damper = 4500.0f;       // newton-seconds per metre
  float targetPosition = 0.5f;  // rest point as a fraction of the travel from full extension
};

// Where and how a wheel touches the ground, from the last physics step.
struct WheelHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 forwardDir{0.0f};
  Vec3 sidewaysDir{0.0f};
  float force = 0.0f;         // suspension force, newtons
  float forwardSlip = 0.0f;   // contact speed along forwardDir minus the tyre's rim speed
  float sidewaysSlip = 0.0f;  // contact speed along sidewaysDir
  Collider* collider = nullptr;
};

class WheelCollider : public Behaviour {
 public:
  // Newtons of tyre curve that make a friction coefficient of 1: mu = curve(slip) / this.
  static constexpr float kReferenceForce = 16000.0f;

  float radius = 0.5f;
  float mass = 20.0f;  // kilograms; sets the wheel's spin inertia
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 20000.0f, 0.5f, 15000.0f, 1.0f};
  float motorTorque = 0.0f;  // newton-metres, positive drives forward
  float brakeTorque = 0.0f;  // newton-metres, never negative
  float steerAngle = 0.0f;   // degrees about the body's up axis, positive turns right

  WheelCollider();
  WheelCollider(const WheelCollider& other);
  WheelCollider& operator=(const WheelCollider&) = delete;
  ~WheelCollider() override;

  // Spin rate in revolutions per minute, positive rolling forward.
  float rpm() const;
  bool isGrounded() const { return grounded_; }
  // Fills `hit` and returns true when the wheel touched ground in the last step.
  bool getGroundHit(WheelHit& hit) const;
  // Compression from full extension, metres (may exceed the travel under heavy load).
  float compression() const { return compression_; }
  // Spin inertia about the axle, kg m^2: mass x radius^2 (see docs/wheel-model.md).
  float inertia() const;
  // The wheel's centre this step, world space: up to the travel below the object.
  Vec3 wheelCenter() const;
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct WheelSolver;
  float omega_ = 0.0f;      // radians per second
  float roadSpeed_ = 0.0f;  // the road's speed along the tyre when it last touched, m/s
  float compression_ = 0.0f;
  bool grounded_ = false;
  WheelHit hit_;
  bool registered_ = false;
};

}  // namespace ape
