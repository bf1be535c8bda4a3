// A traffic car built from data: it rolls its wheels along its path, and the real trigger
// volume ahead of it halts it for the player's vehicle and lets it go 2 s after it leaves.

#include <gtest/gtest.h>

#include "actors/traffic_car_builder.h"
#include "actors/wheel_spin.h"
#include "platform/core/game_object.h"
#include "platform/nav/path_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

TEST(TrafficCarTest, RollsItsWheelsAndStopsForThePlayerInItsSensor) {
  test::TestWorld world;
  TrafficCarSettings settings = TrafficCarSettings::load(APETRUCK_TRAFFIC_FILE);
  GameObject* car = nullptr;
  GameObject* truck = nullptr;
  world.build([&] {
    car = TrafficCarBuilder(settings).build({{0, 0, 0}, {0, 0, 200}});
    truck = GameObject::create("Truck");
    truck->setTag("Player");
    truck->transform().setPosition({30, 1, 0});
    truck->addComponent<BoxCollider>(Vec3(2.4f, 2, 6));
    truck->addComponent<Rigidbody>().setKinematic(true);
  });
  EXPECT_TRUE(car->compareTag("TrafficVehicle"));
  auto* mover = car->getComponent<PathMover>();
  auto* spin = car->getComponent<WheelSpin>();
  world.seconds(1.0f);
  float z = car->transform().position().z;
  EXPECT_NEAR(z, settings.speed, 0.5f);
  EXPECT_NEAR(spin->turnedDegrees(), z / settings.wheelRadius * math::kRad2Deg, 5.0f);

  // The truck pulls in just ahead of the car: inside the sensor, not touching the body.
  float ahead = settings.length * 0.5f + settings.sensorLength * 0.5f;
  truck->transform().setPosition({0, 1, car->transform().position().z + ahead});
  world.seconds(0.2f);
  EXPECT_TRUE(mover->isPaused());
  float halted = car->transform().position().z;
  world.seconds(2.0f);
  EXPECT_FLOAT_EQ(car->transform().position().z, halted);
  truck->transform().setPosition({30, 1, 0});
  world.seconds(1.8f);
  EXPECT_TRUE(mover->isPaused());
  world.seconds(0.4f);
  EXPECT_FALSE(mover->isPaused());
  world.seconds(0.5f);
  EXPECT_GT(car->transform().position().z, halted + 1.0f);
}

}  // namespace
}  // namespace ape
