/*
 * Builds the physical objects for scenario tests out of box colliders, bodies and wheels. Ground
 * and plain boxes come back as a GameObject, while TestChassis also keeps its body and wheel
 * pointers so that tests can drive it. Its setters rely on the wheel order fixed in create(), and
 * the torques and steering they set stay until changed.
 */
#include "tests/support/physics_fixtures.h"

#include <algorithm>
#include <cmath>

namespace ape::test {

GameObject* makeGround(float slopeDegrees, const Vec3& top, const Vec3& size) {
  GameObject* g = GameObject::create("Ground");
  g->setTag("street");
  // Negated because a positive turn about +X lowers the +Z side.
  Quat tilt = math::angleAxis(-slopeDegrees, math::kRight);
  // The centre sits half the thickness below `top` along the tilted up direction, so `top` stays
  // on the surface at any slope.
  g->transform().setPositionAndRotation(top - tilt * Vec3(0, size.y * 0.5f, 0), tilt);
  // Ray tests lose precision on boxes longer than about 2 km: long roads are tiles.
  const float tile = 500.0f;
  // A 1200 m road gives ceil(2.4) = 3 tiles of 400 m. The minimum of 1 keeps the division valid
  // when size.z is 0.
  int tiles = std::max(1, static_cast<int>(std::ceil(size.z / tile)));
  float length = size.z / static_cast<float>(tiles);
  for (int i = 0; i < tiles; ++i) {
    // A single tile puts its collider on the ground object itself; otherwise that object is only a
    // parent, and the tiles take their tilt from it.
    GameObject* part = tiles == 1 ? g : GameObject::create("GroundTile", g);
    part->setTag("street");
    if (part != g) {
      // For three tiles of 400 m the centres fall at -400, 0 and 400, so the edges meet.
      part->transform().setLocalPosition(
          Vec3(0, 0, -size.z * 0.5f + length * (static_cast<float>(i) + 0.5f)));
    }
    part->addComponent<BoxCollider>(Vec3(size.x, size.y, length));
  }
  return g;
}

GameObject* makeBox(const char* name, const Vec3& position, const Vec3& size, float mass,
                    bool kinematic) {
  GameObject* o = GameObject::create(name);
  o->transform().setPosition(position);
  o->addComponent<BoxCollider>(size);
  // Without a positive mass there is no body, and the kinematic argument has no effect.
  if (mass > 0.0f) {
    auto& rb = o->addComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setKinematic(kinematic);
  }
  return o;
}

GameObject* makeTriggerBox(const char* name, const Vec3& position, const Vec3& size) {
  GameObject* o = GameObject::create(name);
  o->transform().setPosition(position);
  o->addComponent<BoxCollider>(size).setTrigger(true);
  return o;
}

TestChassis TestChassis::create(const Vec3& position, const Quat& rotation,
                                const Vec3& centerOfMass) {
  TestChassis c;
  c.root = GameObject::create("Chassis");
  c.root->transform().setPositionAndRotation(position, rotation);
  c.root->addComponent<BoxCollider>(Vec3(2.0f, 1.0f, 4.4f)).setCenter(Vec3(0, 0.0f, 0));
  c.body = &c.root->addComponent<Rigidbody>();
  c.body->setMass(kMass);
  // The default lies 0.3 m below both the box's underside and the wheel mounts.
  c.body->setCenterOfMass(centerOfMass);
  // Same order as the names and the wheels array: the front pair must stay at 0 and 1 for
  // setSteer, and 1.4 to -1.4 has to match kWheelbase.
  const Vec3 spots[4] = {
      {0.9f, -0.5f, 1.4f}, {-0.9f, -0.5f, 1.4f}, {0.9f, -0.5f, -1.4f}, {-0.9f, -0.5f, -1.4f}};
  const char* names[4] = {"FR", "FL", "BR", "BL"};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::create(names[i], c.root);
    w->transform().setLocalPosition(spots[i]);
    auto& wc = w->addComponent<WheelCollider>();
    wc.radius = 0.4f;
    wc.mass = 1000.0f;
    wc.suspensionDistance = 0.2f;
    wc.suspensionSpring.spring = 25000.0f;
    wc.suspensionSpring.damper = 1500.0f;
    wc.forwardFriction.extremumSlip = 2.0f;
    wc.forwardFriction.asymptoteSlip = 20.0f;
    wc.forwardFriction.asymptoteValue = 5000.0f;
    wc.forwardFriction.stiffness = 1.0f;
    wc.sidewaysFriction.asymptoteSlip = 2.0f;
    wc.sidewaysFriction.asymptoteValue = 7500.0f;
    wc.sidewaysFriction.stiffness = 1.0f;
    c.wheels[i] = &wc;
  }
  return c;
}

// Each wheel gets the full value, so 100 Nm here means 400 Nm in total.
void TestChassis::setMotorTorque(float nm) {
  for (WheelCollider* w : wheels)
    w->motorTorque = nm;
}

void TestChassis::setBrakeTorque(float nm) {
  for (WheelCollider* w : wheels)
    w->brakeTorque = nm;
}

void TestChassis::setSteer(float degrees) {
  wheels[0]->steerAngle = degrees;
  wheels[1]->steerAngle = degrees;
}

// Counts vertical and sideways motion too, and reads positive in reverse.
float TestChassis::speed() const {
  return math::magnitude(body->velocity());
}

}  // namespace ape::test
