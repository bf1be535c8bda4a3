// The wheel model: ray-cast suspension and slip-curve tyres solved with sequential
// impulses. docs/wheel-model.md derives every line; the numbers here are named there.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/box_ray.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ape {

using physics_detail::BodyRecord;
using physics_detail::BoxRayAnswer;
using physics_detail::BoxRayHit;
using physics_detail::bt;
using physics_detail::rayAgainstBox;
using physics_detail::vec;

namespace {
// Passes of the friction solver per step.
constexpr int kPasses = 8;
// Past its extremum a curve falls off only this fraction of the way toward its asymptote:
// a sliding tyre still grips (and brakes) a little below its peak.
constexpr float kFallOff = 0.1f;
// A sideways curve wider than the default extremum slip holds more: with w the extra
// extremum slip (m/s, up to 1), its grip is kSideBase + kSideRise * w^2 of the curve's. The
// truck's controller widens the curve with the steer input (w = |steer|), so grip rises
// with the steer and full lock turns a fifth tighter than half lock even where the front
// tyres are at their limit (with a rise of 0.4 it was 16-20% at 60 for three of the five).
// A base under 0.8 leaves the rear too little grip to catch a hand-brake slide once the
// wheel is straight: the heavier trucks spun round.
constexpr float kNarrowSlip = 0.2f;
constexpr float kSideBase = 0.8f;
constexpr float kSideRise = 0.5f;
// The sideways grip eases with the body's speed, from all of it up to kTownSpeed (m/s; 43
// on the speedometer) to kHighwayGrip of it from kHighwaySpeed (78) on, along a smoothstep:
// town corners are taken at the tyres' full 1.8-2.2 g, a steady highway bend at 1.1-1.4 g,
// where the softly sprung trucks then lean without tipping.
constexpr float kTownSpeed = 18.5f;
constexpr float kHighwaySpeed = 29.0f;
constexpr float kHighwayGrip = 0.6f;
// A braked wheel's reaction reaches the body through the suspension's links, whose lines
// meet this far under the road (pro-dive geometry): the nose dives 2-4 degrees under the
// pedal's brake from 80, where the truck's low centre of mass alone gave under 1.5. Only a
// braked wheel rolling faster than kProDiveSpeed (m/s): a driven wheel pushing against a
// kerb at a standstill tipped the body onto it, and the truck stuck there. The sideways
// forces act at the road, so the roll, and the risk of tipping, is the centre of mass's.
constexpr float kProDive = 0.12f;
constexpr float kProDiveSpeed = 2.0f;
// Share of a motor torque that turns the wheel. The truck's controller builds its drive
// torque up to ten times its gear torque (2700-18000 N m a wheel in first gear), and all
// of it went into the road: every vehicle reached 100 in 2.2-2.7 s, held back only by its
// tyres, so power made no difference. At this share first gear is still traction-limited
// and the gears above are not.
constexpr float kDriveEffect = 0.22f;
// Cosine of the steepest face a wheel stands on as ground (60 degrees).
constexpr float kSteepestGround = 0.5f;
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

// A brake torque below this bites only in proportion to itself: it acts as T * T / this.
// The controller puts 1000 N m on every wheel whenever the pedal is released, to roll the
// truck to a stop; taken whole, our tyres turned it into 0.45-0.7 g of braking (an emergency
// stop) and, with the grip used sideways in a corner, locked all four wheels. At 286 N m it
// slows the vehicles at 0.13-0.20 g. The pedal's brake (8000 N m and more) bites whole.
constexpr float kFullBiteTorque = 3500.0f;

float brakeBite(float torque) {
  return torque < kFullBiteTorque ? torque * torque / kFullBiteTorque : torque;
}

// The slowest spin (rad/s, as a magnitude) a drag brake leaves a wheel whose road goes at
// `road` m/s: `slip` below the road's speed, 0 when the road is slower than that.
float dragFloor(float road, float slip, float radius) {
  return std::max(std::abs(road) - std::max(slip, 0.0f), 0.0f) / radius;
}

// A spin a drag brake has slowed, held at the floor in the road's direction. A wheel
// turning against the road is left to it.
float holdRolling(float omega, float road, float slip, float radius) {
  float floor = dragFloor(road, slip, radius);
  if (omega * road < 0 || std::abs(omega) >= floor) return omega;
  return std::copysign(floor, road);
}

// The share of its sideways grip a tyre has at a speed over the road (m/s).
float speedGrip(float speed) {
  float a = std::clamp((speed - kTownSpeed) / (kHighwaySpeed - kTownSpeed), 0.0f, 1.0f);
  a = a * a * (3 - 2 * a);
  return 1.0f + (kHighwayGrip - 1.0f) * a;
}

float sideGripFor(const WheelFrictionCurve& curve, float slip, float speed) {
  float w = std::clamp(curve.extremumSlip - kNarrowSlip, 0.0f, 1.0f);
  return gripFor(curve, slip) * (kSideBase + kSideRise * w * w) * speedGrip(speed);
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
// the passes work in registers, and put back into the body after the passes.
struct BodyVelocity {
  btVector3 linear;
  btVector3 angular;

  explicit BodyVelocity(const btRigidBody& b)
      : linear(b.getLinearVelocity()), angular(b.getAngularVelocity()) {}
  void storeIn(btRigidBody& b) const {
    b.setLinearVelocity(linear);
    b.setAngularVelocity(angular);
  }
};

// One direction a tyre grips in, at its contact point, with what an impulse along it does to
// the body. The body's speed along it is linear . axis + angular . arm; an impulse dp along
// it adds linearStep * dp and angularStep * dp (btRigidBody::applyImpulse's arithmetic,
// worked out once a step instead of once a pass).
struct GripAxis {
  btVector3 axis{0, 0, 0};
  btVector3 arm{0, 0, 0};  // rel x axis
  btVector3 linearStep{0, 0, 0};
  btVector3 angularStep{0, 0, 0};
  float groundSpeed = 0;  // of the ground under the tyre, along the axis

  GripAxis() = default;
  GripAxis(const btVector3& direction, const btVector3& rel, const btRigidBody& b,
           const btVector3& groundVelocity)
      : axis(direction), arm(rel.cross(direction)), groundSpeed(groundVelocity.dot(direction)) {
    if (b.getInvMass() == btScalar(0)) return;
    btVector3 scaled = direction * b.getLinearFactor();
    linearStep = scaled * b.getInvMass();
    angularStep = b.getInvInertiaTensorWorld() * rel.cross(scaled) * b.getAngularFactor();
  }
  // The tyre's slip speed along the axis: the body's motion there against the ground's.
  float speed(const BodyVelocity& v) const {
    return v.linear.dot(axis) + v.angular.dot(arm) - groundSpeed;
  }
  void push(BodyVelocity& v, float dp) const {
    v.linear += linearStep * dp;
    v.angular += angularStep * dp;
  }
};

struct TyreContact {
  WheelCollider* wheel;
  btVector3 rel;             // from the body's centre of mass
  btVector3 groundVelocity;  // of the ground at the point; it takes no impulse here
  GripAxis forward;
  GripAxis side;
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
  float sideCap = kLockedSideGrip * t.capSide;
  float side = std::clamp(t.accSide - t.side.speed(body) / t.invMassSide, -sideCap, sideCap);
  t.side.push(body, side - t.accSide);
  t.accSide = side;
  float room = std::sqrt(std::max(t.capSide * t.capSide - side * side, 0.0f));
  room = std::min(room, t.capForward);
  float forward = std::clamp(t.accForward - t.forward.speed(body) / t.denomForward, -room, room);
  t.forward.push(body, forward - t.accForward);
  t.accForward = forward;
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

// A wheel's suspension ray. The objects along it are found by Bullet's broadphase and then
// tested one by one as Bullet's own ray test does: in that order, none after a hit at the
// ray's start. A box is answered by a slab test on its sharp outline (box_ray.h), about
// 60 instructions against 2-3 thousand for Bullet's GJK cast, and flat across the joint of
// two flush boxes; anything else, and a ray starting inside a box, gets Bullet's test.
void castWheelRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  RayQuery& ray) {
  static thread_local std::vector<const btCollisionObject*> found;
  found.clear();
  CandidateList list(ray, found);
  world.rayTest(from, to, list);

  btTransform fromPose(btMatrix3x3::getIdentity(), from);
  btTransform toPose(btMatrix3x3::getIdentity(), to);
  for (const btCollisionObject* o : found) {
    if (ray.m_closestHitFraction == btScalar(0)) break;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      BoxRayHit hit;
      BoxRayAnswer answer = rayAgainstBox(*static_cast<const btBoxShape*>(shape),
                                          o->getWorldTransform(), from, to, hit);
      if (answer == BoxRayAnswer::Miss) continue;
      if (answer == BoxRayAnswer::Face || answer == BoxRayAnswer::Edge) {
        if (hit.fraction < ray.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult result(o, nullptr, hit.normal, hit.fraction);
          ray.addSingleResult(result, true);
        }
        continue;
      }
    }
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(o), shape,
                                    o->getWorldTransform(), ray);
  }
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
    w->omega_ += w->motorTorque * kDriveEffect * dt / inertia;
    float brakeImpulse = brakeBite(std::max(w->brakeTorque, 0.0f)) * dt;

    const Transform& wt = w->transform();
    Vec3 c = wt.parent() == &bodyTransform ? Vec3(bodyToWorld * Vec4(wt.localPosition(), 1.0f))
                                           : wt.position();
    btVector3 from = bt(c + up * r);
    btVector3 to = bt(c - up * (travel + r));
    RayQuery ray(from, to, static_cast<std::uint32_t>(maskOf(rec.layer)), false, &body);
    castWheelRay(world, from, to, ray);
    if (!ray.hasHit()) {
      // In the air the wheel spins from its torques alone, but no further than its
      // extremum slip from the road speed it left: it does not land as a flywheel.
      w->grounded_ = false;
      w->compression_ = 0;
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      if (w->brakeTorque < kFullBiteTorque && brakeImpulse > 0) {
        w->omega_ = holdRolling(w->omega_, w->roadSpeed_, w->forwardFriction.extremumSlip, r);
      }
      w->omega_ = limitSpin(w->omega_, w->roadSpeed_, w->forwardFriction.extremumSlip, r);
      continue;
    }
    float length = travel + 2 * r;
    float x = length - ray.m_closestHitFraction * length;
    btVector3 point = ray.m_hitPointWorld;
    btVector3 n = ray.m_hitNormalWorld.normalized();
    // A face steeper than kSteepestGround to the body's up (the side of a kerb or a wall,
    // met by the ray of a tilted truck) is a step the tyre climbs: it pushes along the
    // body's up. Taken at its own normal it pushed the truck sideways off the kerb, held it
    // against the kerb's line in a turn, and turned forward speed into compression.
    if (upB.dot(n) < kSteepestGround) n = upB;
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
    // (an impulse budget against the road), or it only slows it. A drag brake (below
    // kFullBiteTorque) cannot lock a wheel that rolls at speed: it slows the wheel no
    // further than its forward extremum slip below the road (the tyre then brakes with what
    // grip it has), so the released pedal's brake in a corner, where the tyres' grip goes
    // sideways, drags instead of locking the wheels; it stops a wheel only as the truck
    // rolls to rest.
    float road = v.dot(f);
    bool drag = w->brakeTorque < kFullBiteTorque;
    bool locked = brakeImpulse > 0 && brakeImpulse >= std::abs(w->omega_) * inertia &&
                  !(drag && dragFloor(road, w->forwardFriction.extremumSlip, r) > 0);
    float brakeBudget = 0;
    if (locked) {
      brakeBudget = (brakeImpulse - std::abs(w->omega_) * inertia) / r;
      w->omega_ = 0;
    } else {
      w->omega_ = slowDown(w->omega_, brakeImpulse, inertia);
      if (drag && brakeImpulse > 0) {
        w->omega_ = holdRolling(w->omega_, road, w->forwardFriction.extremumSlip, r);
      }
      if (brakeImpulse <= 0) {
        w->omega_ = slowDown(w->omega_, kRollingResistance * force * r * dt, inertia);
      }
    }
    TyreContact t;
    t.wheel = w;
    t.rel = rel;
    t.groundVelocity = groundVelocity;
    t.forward = GripAxis(f, rel, body, groundVelocity);
    // A braked wheel's slip is the contact point's; its push turns the body about the
    // links' point. Only the brake's reaction: a driven or free wheel pushes at the road.
    if (!drag && std::abs(road) > kProDiveSpeed) {
      t.forward.angularStep = GripAxis(f, rel - upB * kProDive, body, groundVelocity).angularStep;
    }
    t.side = GripAxis(side, rel, body, groundVelocity);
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
  // The body's speed sets the grip's share (speedGrip) alike for all four tyres: a sliding
  // rear's own contact speed, raised by the yaw, would leave it less grip to catch the slide.
  float bodySpeed = (velocity.linear - velocity.linear.dot(upB) * upB).length();

  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    float sideSlip = t.side.speed(velocity);
    float forwardSlip = t.forward.speed(velocity) - w.omega_ * t.radius;
    float load = w.hit_.force * dt;
    if (t.locked) {
      // A locked tyre slides: one grip for the whole slip, against its direction.
      float slide = std::sqrt(sideSlip * sideSlip + forwardSlip * forwardSlip);
      t.capSide = gripFor(w.forwardFriction, slide) * load;
      t.capForward = std::min(t.capSide, t.brakeBudget);
    } else {
      t.capSide = sideGripFor(w.sidewaysFriction, sideSlip, bodySpeed) * load;
      t.capForward = gripFor(w.forwardFriction, forwardSlip) * load;
    }
  }

  // The passes take the tyres in the order of their load, the heaviest first. A fixed
  // order favours the first wheels when the tyres share a load at their limit: the right
  // wheels came first, and a truck turning right built less speed than one turning left.
  // By load, a turn and its mirror image are solved alike.
  // (An insertion sort: stable, and no buffer to allocate for four wheels.)
  for (std::size_t i = 1; i < contacts.size(); ++i) {
    for (std::size_t j = i;
         j > 0 && contacts[j].wheel->hit_.force > contacts[j - 1].wheel->hit_.force; --j) {
      std::swap(contacts[j], contacts[j - 1]);
    }
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    for (TyreContact& t : contacts) {
      WheelCollider& w = *t.wheel;
      if (t.locked) {
        slideLocked(t, velocity);
        continue;
      }
      float want = -t.side.speed(velocity) / t.invMassSide;
      float acc = std::clamp(t.accSide + want, -t.capSide, t.capSide);
      float dp = acc - t.accSide;
      t.accSide = acc;
      t.side.push(velocity, dp);

      // The tyre's grip is shared: what holds it sideways is not there to drive or
      // brake it (a friction ellipse, the side first, so a driven tyre keeps its line).
      float used = t.capSide > 0 ? t.accSide / t.capSide : 1.0f;
      float room = t.capForward * std::sqrt(std::max(1.0f - used * used, 0.0f));
      float slip = t.forward.speed(velocity) - w.omega_ * t.radius;
      want = -slip / t.denomForward;
      acc = std::clamp(t.accForward + want, -room, room);
      dp = acc - t.accForward;
      t.accForward = acc;
      t.forward.push(velocity, dp);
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
    float road = v.dot(t.forward.axis);
    float limit = w.forwardFriction.extremumSlip;
    w.omega_ = limitSpin(w.omega_, road, limit, t.radius);
    w.roadSpeed_ = road;
  }
  // The slips the wheels report are those the step leaves.
  for (TyreContact& t : contacts) {
    WheelCollider& w = *t.wheel;
    btVector3 v = body.getVelocityInLocalPoint(t.rel) - t.groundVelocity;
    w.hit_.forwardSlip = v.dot(t.forward.axis) - w.omega_ * t.radius;
    w.hit_.sidewaysSlip = v.dot(t.side.axis);
  }
}

}  // namespace ape
