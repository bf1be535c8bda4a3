/*
 * Builds a physics world with one vehicle on a chosen road, lets it settle, then drives it frame
 * by frame through the controller's inputs and measures the result. The constructor must finish
 * first, since it sets the controller, body and touch-counter pointers the other methods read.
 * Pedal values persist between frames, so a drive sets them, advances the world and then reads
 * angles, slip or contacts from the current pose.
 */
#include "tests/vehicle/handling_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "scenes/sandbox_scene.h"
#include "scenes/town_builder.h"
#include "scenes/town_data.h"
#include "tests/support/physics_fixtures.h"

namespace ape::test {

const std::vector<VehicleData>& vehicles() {
  // Read once, on first use, so it also serves gtest while it works out parameter ranges. A load
  // error is recorded as a failure and the list is returned as it stands.
  static std::vector<VehicleData> list = [] {
    std::vector<VehicleData> v;
    auto error = loadVehicles(std::filesystem::path(APETRUCK_DATA_DIR) / "vehicles.json", v);
    if (error) ADD_FAILURE() << error->text();
    return v;
  }();
  return list;
}

int vehicleCount() {
  return static_cast<int>(vehicles().size());
}

bool printFigures() {
  static const bool on = std::getenv("APETRUCK_HANDLING_FIGURES") != nullptr;
  return on;
}

namespace {

bool isGround(const Collision& c) {
  return c.gameObject().name() == "Ground" || c.gameObject().name() == "GroundTile";
}

// A road of flush slabs as the town's pavements are laid: plain road up to kSlabsFrom to
// gather speed on, then slabs of 1.3 to 2.2 m (the lengths vary, so the wheels' rays meet
// the joints at every offset), their tops level at y = 0, out to kSlabsTo.
void layFlushSlabs() {
  const float from = Drive::kSlabsFrom;
  // Spans z = -40 to 350, so it ends exactly where the first slab begins.
  makeBox("GroundTile", Vec3(0, -1, from / 2 - 20), Vec3(40, 2, from + 40), 0.0f)->setTag("street");
  float z = from;
  for (int i = 0; z < Drive::kSlabsTo; ++i) {
    // Multiples of 0.618034 keep their fraction, spreading lengths without a short repeat: i = 0,
    // 1, 2 give 1.3, 1.86 and 1.51 m.
    float length = 1.3f + 0.9f * std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
    makeBox("GroundTile", Vec3(0, -1, z + length / 2), Vec3(40, 2, length), 0.0f)->setTag("street");
    z += length;
  }
}

}  // namespace

void GroundTouches::OnCollisionEnter(Collision& c) {
  note(c);
}

void GroundTouches::OnCollisionStay(Collision& c) {
  note(c);
}

// Runs for enter and stay alike, so a lasting contact keeps adding; compare counts with an earlier
// reading.
void GroundTouches::note(const Collision& c) {
  if (isGround(c)) ++count;
  if (c.gameObject().name() == "Ramp") ++ramp;
  ++any;
}

Drive::Drive(int index, Extra extra, const Vec3& start) {
  world.build([&] {
    if (extra == Extra::Seams) {
      layFlushSlabs();
    } else if (extra == Extra::Town) {
      TownData town;
      auto error = loadTown(std::filesystem::path(APETRUCK_DATA_DIR) / "town.json", town);
      if (error) ADD_FAILURE() << error->text();
      // Emptied before the build, so no traffic or walkers get in the truck's way.
      town.traffic.clear();
      town.walkers.clear();
      buildTown(town, 1);
    } else {
      makeGround(0.0f, Vec3(0, 0, 1500), Vec3(800, 2, 3200));  // tiles under 2 km
    }
    if (extra == Extra::Wall) makeBox("Wall", Vec3(0, 2, 200), Vec3(30, 4, 2), 0.0f);
    if (extra == Extra::Ramp || extra == Extra::FarRamp) {
      // The sandbox's ramp: a 16 m board raised 12 degrees, and its foot.
      for (const RampBoard& b : sandboxRamp(extra == Extra::Ramp ? 200.0f : kFarRampAt)) {
        GameObject* ramp = makeBox("Ramp", b.centre, b.size, 0.0f);
        ramp->transform().setEulerAngles({b.pitch, 0, 0});
        ramp->setTag("street");
      }
    }
    // The index is unchecked: it must lie from 0 to vehicleCount() - 1.
    truck = buildTruck(vehicles()[static_cast<std::size_t>(index)], start, 0.0f);
    touches = &truck.root->addComponent<GroundTouches>();
  });
  vc = truck.control;
  body = truck.root->getComponent<Rigidbody>();
  world.seconds(1.0f);  // settle on the springs
}

// Sets all four inputs, so an omitted argument releases that control: pedals(1) also centres the
// steering.
void Drive::pedals(float fwd, float back, float steer, bool handBrake) {
  vc->accelFwd = fwd;
  vc->accelBack = back;
  vc->steerAmount = steer;
  vc->brake = handBrake;
}

bool Drive::driveUpTo(float target, float maxSeconds) {
  pedals(1);
  // Counts 60 frames a second, so 20 s allows 1200. The pedal stays down on return.
  for (int i = 0; i < static_cast<int>(maxSeconds * 60) && vc->speed < target; ++i)
    world.frame();
  return vc->speed >= target;
}

void Drive::cruise(float speedUnits) {
  // Leaves steering and brakes as they were, so a corner can be held.
  vc->accelFwd = vc->speed < speedUnits ? 1.0f : 0.0f;
  world.frame();
}

float Drive::heading() const {
  Vec3 f = truck.root->transform().forward();
  Vec3 v = body->velocity();
  f.y = v.y = 0;
  if (math::magnitude(v) < 1.0f || math::magnitude(f) < 1e-3f) return 0;
  // Rounding can push the dot product past 1, where acos gives NaN.
  float c = glm::dot(glm::normalize(f), glm::normalize(v));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) / math::kDeg2Rad;
}

float Drive::yaw() const {
  Vec3 f = truck.root->transform().forward();
  // Facing +z gives 0 and +x gives 90; the result wraps at 180.
  return std::atan2(f.x, f.z) / math::kDeg2Rad;
}

float Drive::roll() const {
  Vec3 r = truck.root->transform().right();
  return std::asin(std::clamp(r.y, -1.0f, 1.0f)) / math::kDeg2Rad;
}

float Drive::pitch() const {
  Vec3 f = truck.root->transform().forward();
  return -std::asin(std::clamp(f.y, -1.0f, 1.0f)) / math::kDeg2Rad;
}

float Drive::worstSlip() const {
  float worst = 0;
  for (int i = 0; i < 4; ++i) {
    WheelHit h;
    if (!wheel(i).getGroundHit(h)) continue;
    // Slips of 0.3 and 0.4 combine to 0.5.
    worst = std::max(worst, std::hypot(h.forwardSlip, h.sidewaysSlip));
  }
  return worst;
}

bool Drive::wheelOn(const char* colliderName) const {
  for (int i = 0; i < 4; ++i) {
    WheelHit h;
    if (wheel(i).getGroundHit(h) && h.collider != nullptr &&
        h.collider->gameObject().name() == colliderName) {
      return true;
    }
  }
  return false;
}

bool Drive::airborne() const {
  for (int i = 0; i < 4; ++i) {
    if (wheel(i).isGrounded()) return false;
  }
  return true;
}

bool Drive::onItsWheels() const {
  // Allows about 45 degrees of tilt and does not test ground contact.
  return truck.root->transform().up().y > 0.7f;
}

}  // namespace ape::test
