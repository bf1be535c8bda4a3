#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace ape {

float WheelFrictionCurve::evaluate(float slip) const {
  float v = std::abs(slip);
  float f;
  if (v < extremumSlip) {
    // Rises from 0 with slope extremumValue/extremumSlip, flat at the extremum.
    float a = v / extremumSlip;
    f = extremumValue * (-a * a * a + a * a + a);
  } else if (v < asymptoteSlip) {
    // Eases from the extremum to the asymptote, flat at both ends.
    float a = (v - extremumSlip) / (asymptoteSlip - extremumSlip);
    f = extremumValue + (asymptoteValue - extremumValue) * (3 * a * a - 2 * a * a * a);
  } else {
    f = asymptoteValue;
  }
  return std::copysign(f, slip) * stiffness;
}

WheelCollider::WheelCollider() = default;

WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour(other),
      radius(other.radius),
      mass(other.mass),
      suspensionDistance(other.suspensionDistance),
      suspensionSpring(other.suspensionSpring),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle) {}

WheelCollider::~WheelCollider() = default;

float WheelCollider::rpm() const {
  return omega_ * 60.0f / (2.0f * math::kPi);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

float WheelCollider::inertia() const {
  // The mass sits at the rim, as a tyre's does: a thin ring. docs/wheel-model.md says why
  // not a solid disc.
  float r = std::max(radius, 0.01f);
  return std::max(mass * r * r, 1e-3f);
}

Vec3 WheelCollider::wheelCenter() const {
  float travel = std::max(suspensionDistance, 0.0f);
  float hang = grounded_ ? travel - compression_ : travel;
  return transform().position() - transform().up() * hang;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return gameObject().getComponentInParent<Rigidbody>();
}

void WheelCollider::OnEnable() {
  PhysicsWorld::of(gameObject().runtime()).add(*this);
}

void WheelCollider::OnDisable() {
  PhysicsWorld::of(gameObject().runtime()).remove(*this);
}

}  // namespace ape
