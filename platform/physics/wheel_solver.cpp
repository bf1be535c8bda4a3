// The wheel model: ray-cast suspension and slip-curve tyres solved with sequential
// impulses. docs/wheel-model.md derives every line; the numbers here are named there.

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ape {

using physics_detail::BodyRecord;
using physics_detail::bt;
using physics_detail::vec;

namespace {

// Passes of the friction solver per step.
constexpr int kPasses = 8;
// Below this slip (m/s) the tyre grips with the curve's peak: a parked truck does not creep.
constexpr float kStickySlip = 0.5f;
// Rolling resistance of a free wheel, as a fraction of its load.
constexpr float kRollingResistance = 0.015f;

float peakOf(const WheelFrictionCurve& c) {
  return std::max(c.extremumValue, c.asymptoteValue) * c.stiffness;
}

// Friction coefficient for a slip: the curve over the reference force, held at the peak
// near zero slip.
float gripFor(const WheelFrictionCurve& curve, float slip) {
  float mu = std::abs(curve.evaluate(slip));
  if (std::abs(slip) < kStickySlip) mu = std::max(mu, peakOf(curve));
  return std::max(mu, 0.0f) / WheelCollider::kReferenceForce;
}

// Slows a spin by an angular impulse without reversing it.
float slowDown(float omega, float angularImpulse, float inertia) {
  float dw = angularImpulse / inertia;
  if (std::abs(omega) <= dw) return 0.0f;
  return omega - std::copysign(dw, omega);
}

btVector3 velocityAt(const btRigidBody* b, const btVector3& point) {
  if (b == nullptr) return {0, 0, 0};
  return b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition());
}

float inverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
  btVector3 rxd = rel.cross(dir);
  return b.getInvMass() + rxd.dot(b.getInvInertiaTensorWorld() * rxd);
}

struct TyreContact {
  WheelCollider* wheel;
  btVector3 point;
  btVector3 rel;  // from the body's centre of mass
  btVector3 forward;
  btVector3 side;
  const btRigidBody* ground;  // a body under the wheel, or null for static ground
  float radius;
  float inertia;
  float invMassSide;
  float denomForward;
  float capSide;
  float capForward;
  float accSide = 0;
  float accForward = 0;
  float brakeBudget;  // impulse the locked brake can hold against the road
  bool locked;
};

}  // namespace

void PhysicsWorld::Impl::solveWheels(BodyRecord& rec, float dt) {
  Rigidbody& rb = *rec.rigidbody;
  btRigidBody& body = *rec.body;
  bool pushes = !rb.isKinematic();
  Vec3 up = rb.transform().up();
  btVector3 upB = bt(up);
  // Kept between steps: the solver allocates nothing once it has seen its largest vehicle.
  static thread_local std::vector<TyreContact> contacts;
  contacts.clear();

  // Suspension: one ray per wheel, a spring impulse at each contact.
  for (WheelCollider* w : rec.wheels) {
    float r = std::max(w->radius, 0.01f);
    float travel = std::max(w->suspensionDistance, 0.0f);
    float inertia = w->inertia();
    w->omega_ += w->motorTorque * dt / inertia;
    float brakeImpulse = std::max(w->brakeTorque, 0.0f) * dt;

    Vec3 c = w->transform().position();
    btVector3 from = bt(c + up * r);
    btVector3 to = bt(c - up * (travel + r));
    RayQuery ray(from, to, static_cast<std::uint32_t>(maskOf(rec.layer)), false, &body);
    world.rayTest(from, to, ray);
    if (!ray.hasHit()) {
      // In the air the wheel spins from its torques alone.
      w->grounded_ = false;
      w->compression_ = 0;
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      continue;
    }
    float length = travel + 2 * r;
    float x = length - ray.m_closestHitFraction * length;
    btVector3 point = ray.m_hitPointWorld;
    btVector3 n = ray.m_hitNormalWorld.normalized();
    // What the wheel stands on counts as immovable: its motion enters the slips, but it
    // takes no reaction (a light box under a heavy truck would be launched).
    const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject);
    btVector3 rel = point - body.getCenterOfMassPosition();
    btVector3 v = body.getVelocityInLocalPoint(rel) - velocityAt(ground, point);
    float xdot = -v.dot(upB);
    const JointSpring& s = w->suspensionSpring;
    float force = std::max(0.0f, s.spring * (x - s.targetPosition * travel) + s.damper * xdot);

    // Tyre axes in the ground plane: the wheel's steered forward and its right.
    Vec3 wheelForward =
        math::angleAxis(w->steerAngle, w->transform().up()) * w->transform().forward();
    btVector3 f = bt(wheelForward);
    f = (f - n * f.dot(n));
    if (f.length2() < 1e-8f) f = n.cross(bt(w->transform().right()));
    f.normalize();
    btVector3 side = n.cross(f);

    w->grounded_ = true;
    w->compression_ = x;
    w->hit_.point = vec(point);
    w->hit_.normal = vec(n);
    w->hit_.forwardDir = vec(f);
    w->hit_.sidewaysDir = vec(side);
    w->hit_.force = force;
    w->hit_.collider = physics_detail::colliderOf(ray.m_collisionObject, ray.childIndex);
    w->hit_.forwardSlip = v.dot(f) - w->omega_ * r;
    w->hit_.sidewaysSlip = v.dot(side);

    if (!pushes) {
      // A kinematic body's wheels touch, but move nothing.
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      continue;
    }
    body.applyImpulse(n * (force * dt), rel);

    // The brake either stops the wheel this step, and the rest of its torque holds it
    // (an impulse budget against the road), or it only slows it.
    bool locked = brakeImpulse > 0 && brakeImpulse >= std::abs(w->omega_) * inertia;
    float brakeBudget = 0;
    if (locked) {
      brakeBudget = (brakeImpulse - std::abs(w->omega_) * inertia) / r;
      w->omega_ = 0;
    } else {
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      if (brakeImpulse <= 0) {
        w->omega_ = slowDown(w->omega_, kRollingResistance * force * r * dt, inertia);
      }
    }
    TyreContact t;
    t.wheel = w;
    t.point = point;
    t.rel = rel;
    t.forward = f;
    t.side = side;
    t.ground = ground;
    t.radius = r;
    t.inertia = inertia;
    t.locked = locked;
    t.brakeBudget = brakeBudget;
    t.invMassSide = inverseMassAlong(body, rel, side);
    t.denomForward = inverseMassAlong(body, rel, f) + (locked ? 0.0f : r * r / inertia);
    contacts.push_back(t);
  }
  if (contacts.empty()) return;

  // Gravity of this step is put into the velocity first, so the tyres hold against it.
  btVector3 gravityStep = body.getGravity() * dt;
  body.setLinearVelocity(body.getLinearVelocity() + gravityStep);

  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    btVector3 v = body.getVelocityInLocalPoint(t.rel) - velocityAt(t.ground, t.point);
    float sideSlip = v.dot(t.side);
    float forwardSlip = v.dot(t.forward) - w.omega_ * t.radius;
    float load = w.hit_.force * dt;
    t.capSide = gripFor(w.sidewaysFriction, sideSlip) * load;
    t.capForward = gripFor(w.forwardFriction, forwardSlip) * load;
    if (t.locked) t.capForward = std::min(t.capForward, t.brakeBudget);
  }

  auto push = [&](TyreContact& t, const btVector3& impulse) { body.applyImpulse(impulse, t.rel); };
  for (int pass = 0; pass < kPasses; ++pass) {
    for (TyreContact& t : contacts) {
      WheelCollider& w = *t.wheel;
      btVector3 v = body.getVelocityInLocalPoint(t.rel) - velocityAt(t.ground, t.point);
      float want = -v.dot(t.side) / t.invMassSide;
      float acc = std::clamp(t.accSide + want, -t.capSide, t.capSide);
      float dp = acc - t.accSide;
      t.accSide = acc;
      push(t, t.side * dp);

      v = body.getVelocityInLocalPoint(t.rel) - velocityAt(t.ground, t.point);
      float slip = v.dot(t.forward) - (t.locked ? 0.0f : w.omega_ * t.radius);
      want = -slip / t.denomForward;
      acc = std::clamp(t.accForward + want, -t.capForward, t.capForward);
      dp = acc - t.accForward;
      t.accForward = acc;
      push(t, t.forward * dp);
      // The road's push on the tyre turns the wheel the other way round.
      if (!t.locked) w.omega_ -= dp * t.radius / t.inertia;
    }
  }

  body.setLinearVelocity(body.getLinearVelocity() - gravityStep);
}

}  // namespace ape
