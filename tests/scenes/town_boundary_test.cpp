// The town's boundary in the real gameplay scene: every vehicle driven flat out at it stops
// there, on its wheels, instead of climbing the bank or being thrown over it.
#include <gtest/gtest.h>

#include <algorithm>

#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "scenes/content.h"
#include "scenes/vehicle_data.h"
#include "shell/pref_keys.h"
#include "tests/support/gameplay_fixture.h"
#include "vehicle/vehicle_camera.h"

namespace ape::test {
namespace {

struct TownBoundaryTest : GamePlayFixture, ::testing::WithParamInterface<int> {};

int vehicleCount() {
  std::vector<VehicleData> vehicles;
  if (loadVehicles(Content::file("vehicles.json"), vehicles)) return 0;
  return static_cast<int>(vehicles.size());
}

// Level 1:2 leaves the street along z = 80 free. From its west end the truck has 170 m of
// street and then the open yard behind the east junction to reach its top speed before the
// boundary at x = 140.
TEST_P(TownBoundaryTest, AVehicleFlatOutStopsAtTheBoundaryOnItsWheels) {
  constexpr float kEdgeX = 140.0f;
  world.prefs().setInt(std::string(PrefKeys::selectedVehicle), GetParam());
  load(1, 2);
  ASSERT_EQ(scene.levelManager->CarIndex, GetParam());
  // The cars of the traffic loop cross the yard's mouth; they are not what is tested.
  for (GameObject* car : GameObject::findGameObjectsWithTag("TrafficVehicle"))
    car->setActive(false);
  PlayerController* player = findObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  auto* body = player->getComponent<Rigidbody>();
  body->setKinematic(false);
  player->transform().setPositionAndRotation({-80, 1.2f, 80},
                                             Quat(Vec3(0, glm::radians(90.0f), 0)));
  body->setVelocity(Vec3(0));
  body->setAngularVelocity(Vec3(0));
  auto* pedal = findObjectOfType<VehicleCamera>();
  ASSERT_NE(pedal, nullptr);
  pedal->CarAccelForward(1.0f);
  float fastest = 0, highest = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    world.frame();
    Vec3 p = player->transform().position();
    fastest = std::max(fastest, body->velocity().x);
    if (p.x > 100) highest = std::max(highest, p.y);
  }
  Vec3 p = player->transform().position();
  EXPECT_GT(fastest, 12.0f) << "the run reaches speed";
  EXPECT_GT(p.x, kEdgeX - 8) << "it drove on to the boundary";
  EXPECT_LT(p.x, kEdgeX) << "and not into or over it";
  EXPECT_NEAR(p.z, 80, 6) << "straight on";
  EXPECT_LT(highest, 2.6f) << "never thrown up";
  EXPECT_GT(player->transform().up().y, 0.9f) << "on its wheels";
  EXPECT_LT(glm::length(body->velocity()), 1.5f) << "at rest";
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, TownBoundaryTest, ::testing::Range(0, vehicleCount()));

}  // namespace
}  // namespace ape::test
