// The wheel model: ray-cast suspension and slip-curve tyres solved with sequential
// impulses. docs/wheel-model.md derives every line; the numbers here are named there.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_ray_memo.h"

namespace ape {

using physics_detail::BodyRecord;
using physics_detail::bt;
using physics_detail::vec;
using physics_detail::WheelRayMemo;

namespace {

// Passes of the friction solver per step.
constexpr int kPasses = 8;
// Past its extremum a curve falls off only this fraction of the way toward its asymptote:
// a sliding tyre still grips (and brakes) a little below its peak.
constexpr float kFallOff = 0.1f;
// A sideways curve wider than the default extremum slip holds more: this much more grip per
// metre per second of extra extremum slip, up to kMaxWidening. The truck's controller widens
// the curve with the steer input, so grip rises with the steer angle and full lock turns
// tighter than half lock even with the front tyres at their limit.
constexpr float kNarrowSlip = 0.2f;
constexpr float kWidening = 0.25f;
constexpr float kMaxWidening = 1.5f;
// Share of its grip a locked, sliding tyre can still give sideways.
constexpr float kLockedSideGrip = 0.5f;
// Rolling resistance of a free wheel, as a fraction of its load.
constexpr float kRollingResistance = 0.015f;
// The bump stop past the travel: this many times the spring's rate. It is inelastic: the
// wheel's closing speed into the stop is taken out at once.
constexpr float kBumpStopRate = 4.0f;

float peakOf(const WheelFrictionCurve& c) {
  return std::max(c.extremumValue, c.asymptoteValue) * c.stiffness;
}

// Friction coefficient for a slip. Up to the extremum the tyre can take its peak (the
// solver holds the slip there, so the rising part of the curve only says where the peak
// lies); past it the grip eases gently toward the asymptote.
float gripFor(const WheelFrictionCurve& curve, float slip) {
  float peak = peakOf(curve);
  float v = std::abs(slip);
  float f = peak;
  if (v > curve.extremumSlip) f = peak - kFallOff * (peak - std::abs(curve.evaluate(v)));
  return std::max(f, 0.0f) / WheelCollider::kReferenceForce;
}

float sideGripFor(const WheelFrictionCurve& curve, float slip) {
  float widening = 1.0f + kWidening * std::max(curve.extremumSlip - kNarrowSlip, 0.0f);
  return gripFor(curve, slip) * std::min(widening, kMaxWidening);
}

// Slows a spin by an angular impulse without reversing it.
float slowDown(float omega, float angularImpulse, float inertia) {
  float dw = angularImpulse / inertia;
  if (std::abs(omega) <= dw) return 0.0f;
  return omega - std::copysign(dw, omega);
}

// Wheelspin limit: the rim turns at most `limit` (m/s) faster than the road goes. A wheel
// turning slower than the road (braked, or against it) is left alone: that is a sliding
// tyre, and the brake's lock decides it.
float limitSpin(float omega, float road, float limit, float radius) {
  float most = (std::abs(road) + std::max(limit, 0.0f)) / radius;
  if (std::abs(omega) <= most) return omega;
  return std::copysign(most, omega);
}

btVector3 velocityAt(const btRigidBody* b, const btVector3& point) {
  if (b == nullptr) return {0, 0, 0};
  return b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition());
}

float inverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
  btVector3 rxd = rel.cross(dir);
  return b.getInvMass() + rxd.dot(b.getInvInertiaTensorWorld() * rxd);
}

// The body's velocities while the tyres are solved: held here rather than in the body, so
// the passes work in registers. `push` is btRigidBody::applyImpulse's own arithmetic, and
// the velocities go back into the body after the passes.
struct BodyVelocity {
  btVector3 linear;
  btVector3 angular;
  btVector3 linearFactor;
  btVector3 angularFactor;
  btMatrix3x3 invInertia;
  btScalar invMass;

  explicit BodyVelocity(const btRigidBody& b)
      : linear(b.getLinearVelocity()),
        angular(b.getAngularVelocity()),
        linearFactor(b.getLinearFactor()),
        angularFactor(b.getAngularFactor()),
        invInertia(b.getInvInertiaTensorWorld()),
        invMass(b.getInvMass()) {}

  btVector3 at(const btVector3& rel) const { return linear + angular.cross(rel); }
  // Inlined into the passes: called out of line, the call costs as much as the arithmetic.
  [[gnu::always_inline]] void push(const btVector3& impulse, const btVector3& rel) {
    if (invMass == btScalar(0)) return;
    linear += impulse * linearFactor * invMass;
    angular += invInertia * rel.cross(impulse * linearFactor) * angularFactor;
  }
  void storeIn(btRigidBody& b) const {
    b.setLinearVelocity(linear);
    b.setAngularVelocity(angular);
  }
};

struct TyreContact {
  WheelCollider* wheel;
  btVector3 point;
  btVector3 rel;  // from the body's centre of mass
  btVector3 forward;
  btVector3 side;
  const btRigidBody* ground;  // a body under the wheel, or null for static ground
  btVector3 groundVelocity;   // of the ground at the point; it takes no impulse here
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

// A locked tyre slides: side and forward share its one grip. The side takes what it needs
// first, up to kLockedSideGrip of it (a locked tyre still holds its line a little, so a
// hand-brake turn slides instead of spinning round), and the forward part, the braking,
// gets the rest, within what the brake holds.
void slideLocked(TyreContact& t, BodyVelocity& body) {
  btVector3 v = body.at(t.rel) - t.groundVelocity;
  float sideCap = kLockedSideGrip * t.capSide;
  float side = std::clamp(t.accSide - v.dot(t.side) / t.invMassSide, -sideCap, sideCap);
  body.push(t.side * (side - t.accSide), t.rel);
  t.accSide = side;
  v = body.at(t.rel) - t.groundVelocity;
  float room = std::sqrt(std::max(t.capSide * t.capSide - side * side, 0.0f));
  room = std::min(room, t.capForward);
  float forward = std::clamp(t.accForward - v.dot(t.forward) / t.denomForward, -room, room);
  body.push(t.forward * (forward - t.accForward), t.rel);
  t.accForward = forward;
}

bool sameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

bool sameBits(const btTransform& a, const btTransform& b) {
  for (int row = 0; row < 3; ++row) {
    if (!sameBits(a.getBasis()[row], b.getBasis()[row])) return false;
  }
  return sameBits(a.getOrigin(), b.getOrigin());
}

// Lists the objects a ray's filter lets through, in the order the broadphase finds them,
// and tests none of them.
struct CandidateList : btCollisionWorld::RayResultCallback {
  const RayQuery& filter;
  std::vector<const btCollisionObject*>& found;

  CandidateList(const RayQuery& query, std::vector<const btCollisionObject*>& out)
      : filter(query), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (filter.needsCollision(proxy)) {
      found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& /*r*/, bool /*inWorld*/) override {
    return 1;
  }
};

bool sameCandidates(const std::vector<WheelRayMemo::Candidate>& kept,
                    const std::vector<const btCollisionObject*>& found) {
  if (kept.size() != found.size()) return false;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const WheelRayMemo::Candidate& k = kept[i];
    const btCollisionObject* o = found[i];
    const btCollisionShape* shape = o->getCollisionShape();
    if (k.object != o || k.shape != shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      return false;
    }
    const auto* box = static_cast<const btBoxShape*>(shape);
    btScalar margin = box->getMargin();
    if (!sameBits(k.pose, o->getWorldTransform()) ||
        !sameBits(k.halfExtents, box->getHalfExtentsWithoutMargin()) ||
        std::memcmp(&k.margin, &margin, sizeof margin) != 0) {
      return false;
    }
  }
  return true;
}

// A wheel's suspension ray: Bullet's ray test, or its last answer when the ray and every
// object it meets are exactly as they were (wheel_ray_memo.h says why that answer is the
// same). The objects are found by Bullet's broadphase either way, and then tested one by
// one as Bullet's own ray test does: in that order, none after a hit at the ray's start.
void castWheelRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  RayQuery& ray, std::unique_ptr<WheelRayMemo>& memo) {
  static thread_local std::vector<const btCollisionObject*> found;
  found.clear();
  CandidateList list(ray, found);
  world.rayTest(from, to, list);

  if (!memo) memo = std::make_unique<WheelRayMemo>();
  WheelRayMemo& m = *memo;
  if (m.valid && m.mask == ray.m_collisionFilterMask && sameBits(m.from, from) &&
      sameBits(m.to, to) && sameCandidates(m.candidates, found)) {
    ray.m_closestHitFraction = m.fraction;
    ray.m_collisionObject = m.hitObject;
    ray.m_hitNormalWorld = m.hitNormal;
    ray.m_hitPointWorld = m.hitPoint;
    ray.childIndex = m.childIndex;
    return;
  }

  btTransform fromPose(btMatrix3x3::getIdentity(), from);
  btTransform toPose(btMatrix3x3::getIdentity(), to);
  for (const btCollisionObject* o : found) {
    if (ray.m_closestHitFraction == btScalar(0)) break;
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(o),
                                    o->getCollisionShape(), o->getWorldTransform(), ray);
  }

  m.valid = true;
  m.candidates.clear();
  for (const btCollisionObject* o : found) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      m.valid = false;
      break;
    }
    const auto* box = static_cast<const btBoxShape*>(shape);
    m.candidates.push_back(
        {o, shape, o->getWorldTransform(), box->getHalfExtentsWithoutMargin(), box->getMargin()});
  }
  m.from = from;
  m.to = to;
  m.mask = ray.m_collisionFilterMask;
  m.fraction = ray.m_closestHitFraction;
  m.hitObject = ray.m_collisionObject;
  m.hitNormal = ray.m_hitNormalWorld;
  m.hitPoint = ray.m_hitPointWorld;
  m.childIndex = ray.childIndex;
}

}  // namespace

void PhysicsWorld::Impl::solveWheels(BodyRecord& rec, float dt) {
  Rigidbody& rb = *rec.rigidbody;
  btRigidBody& body = *rec.body;
  bool pushes = !rb.isKinematic();
  const Transform& bodyTransform = rb.transform();
  Vec3 up = bodyTransform.up();
  btVector3 upB = bt(up);
  // Wheels sit on children of the body: their centres come from one matrix of the body,
  // built once here instead of once per wheel.
  const Mat4 bodyToWorld = bodyTransform.localToWorldMatrix();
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

    const Transform& wt = w->transform();
    Vec3 c = wt.parent() == &bodyTransform ? Vec3(bodyToWorld * Vec4(wt.localPosition(), 1.0f))
                                           : wt.position();
    btVector3 from = bt(c + up * r);
    btVector3 to = bt(c - up * (travel + r));
    RayQuery ray(from, to, static_cast<std::uint32_t>(maskOf(rec.layer)), false, &body);
    castWheelRay(world, from, to, ray, w->rayMemo_);
    if (!ray.hasHit()) {
      // In the air the wheel spins from its torques alone, but no further than its
      // extremum slip from the road speed it left: it does not land as a flywheel.
      w->grounded_ = false;
      w->compression_ = 0;
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      w->omega_ = limitSpin(w->omega_, w->roadSpeed_, w->forwardFriction.extremumSlip, r);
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
    btVector3 groundVelocity = velocityAt(ground, point);
    btVector3 v = body.getVelocityInLocalPoint(rel) - groundVelocity;
    // The compression rate along the ray: the ground's approach along its normal, over
    // the ray's slant to it (a pitched body falling onto flat ground compresses at its
    // full falling speed, whatever its forward speed).
    float slant = std::max(upB.dot(n), 0.3f);
    float closing = -v.dot(n);
    float xdot = closing / slant;
    const JointSpring& s = w->suspensionSpring;
    float spring = s.spring * (x - s.targetPosition * travel) + s.damper * xdot;
    if (x > travel) spring += kBumpStopRate * s.spring * (x - travel);  // the bump stop
    float force = std::max(0.0f, spring);
    if (pushes && xdot > 0 && x + xdot * dt > travel) {
      // The bump stop: the closing speed that would carry the wheel past its travel this
      // step is taken out at once, as by a contact, so a hard landing ends on the stop
      // instead of pushing the tyre through the road.
      float allowed = std::max(travel - x, 0.0f) / dt * slant;
      float stop = (closing - allowed) / inverseMassAlong(body, rel, n);
      force = std::max(force, stop / dt);
    }

    // Tyre axes in the ground plane: the wheel's steered forward and its right.
    const Quat wheelRotation = wt.rotation();
    Vec3 wheelForward = math::angleAxis(w->steerAngle, wheelRotation * math::kUp) *
                        (wheelRotation * math::kForward);
    btVector3 f = bt(wheelForward);
    f = (f - n * f.dot(n));
    if (f.length2() < 1e-8f) f = n.cross(bt(wheelRotation * math::kRight));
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
    t.groundVelocity = groundVelocity;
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
  BodyVelocity velocity(body);

  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    btVector3 v = velocity.at(t.rel) - t.groundVelocity;
    float sideSlip = v.dot(t.side);
    float forwardSlip = v.dot(t.forward) - w.omega_ * t.radius;
    float load = w.hit_.force * dt;
    if (t.locked) {
      // A locked tyre slides: one grip for the whole slip, against its direction.
      float slide = std::sqrt(sideSlip * sideSlip + forwardSlip * forwardSlip);
      t.capSide = gripFor(w.forwardFriction, slide) * load;
      t.capForward = std::min(t.capSide, t.brakeBudget);
    } else {
      t.capSide = sideGripFor(w.sidewaysFriction, sideSlip) * load;
      t.capForward = gripFor(w.forwardFriction, forwardSlip) * load;
    }
  }

  for (int pass = 0; pass < kPasses; ++pass) {
    for (TyreContact& t : contacts) {
      WheelCollider& w = *t.wheel;
      if (t.locked) {
        slideLocked(t, velocity);
        continue;
      }
      btVector3 v = velocity.at(t.rel) - t.groundVelocity;
      float want = -v.dot(t.side) / t.invMassSide;
      float acc = std::clamp(t.accSide + want, -t.capSide, t.capSide);
      float dp = acc - t.accSide;
      t.accSide = acc;
      velocity.push(t.side * dp, t.rel);

      // The tyre's grip is shared: what holds it sideways is not there to drive or
      // brake it (a friction ellipse, the side first, so a driven tyre keeps its line).
      float used = t.capSide > 0 ? t.accSide / t.capSide : 1.0f;
      float room = t.capForward * std::sqrt(std::max(1.0f - used * used, 0.0f));
      v = velocity.at(t.rel) - t.groundVelocity;
      float slip = v.dot(t.forward) - w.omega_ * t.radius;
      want = -slip / t.denomForward;
      acc = std::clamp(t.accForward + want, -room, room);
      dp = acc - t.accForward;
      t.accForward = acc;
      velocity.push(t.forward * dp, t.rel);
      // The road's push on the tyre turns the wheel the other way round.
      w.omega_ -= dp * t.radius / t.inertia;
    }
  }

  velocity.storeIn(body);
  body.setLinearVelocity(body.getLinearVelocity() - gravityStep);

  // Traction limit: torque the tyre cannot put down does not pile up as spin. A rolling
  // wheel turns at most its curve's extremum slip faster than the road under it.
  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    if (t.locked) continue;
    btVector3 v = body.getVelocityInLocalPoint(t.rel) - t.groundVelocity;
    float road = v.dot(t.forward);
    float limit = w.forwardFriction.extremumSlip;
    w.omega_ = limitSpin(w.omega_, road, limit, t.radius);
    w.roadSpeed_ = road;
  }
  // The slips the wheels report are those the step leaves.
  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    btVector3 v = body.getVelocityInLocalPoint(t.rel) - t.groundVelocity;
    w.hit_.forwardSlip = v.dot(t.forward) - w.omega_ * t.radius;
    w.hit_.sidewaysSlip = v.dot(t.side);
  }
}

}  // namespace ape
