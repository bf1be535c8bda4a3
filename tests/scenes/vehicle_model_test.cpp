// The player vehicles' looks from data/vehicle_models.json: five distinct models, each with
// windows, an ape crew behind them, lamps, stickers on the sides and a light bar that sits
// on the roof; the lamps light with the brakes and when reversing, without lighting the
// road; a vehicle the file leaves out is still drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "scenes/content.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "scenes/vehicle_model.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "vehicle/lamp_glow.h"
#include "vehicle/vehicle_control.h"

namespace ape::test {
namespace {

const std::vector<VehicleData>& shippedVehicles() {
  static const std::vector<VehicleData> list = [] {
    std::vector<VehicleData> v;
    auto error = loadVehicles(Content::file("vehicles.json"), v);
    EXPECT_FALSE(error) << error->text();
    return v;
  }();
  return list;
}

// The bounds of a renderer's mesh in the vehicle's frame (the model's parts hang directly
// under the vehicle, unmoved).
Bounds boundsOf(const MeshRenderer* r) {
  return r->getComponent<MeshFilter>()->sharedMesh->bounds();
}

bool inside(const Vec3& p, const Bounds& b, float margin = 0) {
  return p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.y >= b.min.y - margin &&
         p.y <= b.max.y + margin && p.z >= b.min.z - margin && p.z <= b.max.z + margin;
}

// The height of the highest triangle of `mesh` straight under `p` (and below it), or -100.
float surfaceBelow(const Mesh& mesh, const Vec3& p) {
  float best = -100;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3& a = mesh.vertices[mesh.indices[i]];
    const Vec3& b = mesh.vertices[mesh.indices[i + 1]];
    const Vec3& c = mesh.vertices[mesh.indices[i + 2]];
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-9f) continue;  // an upright face
    float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
    float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) continue;
    float y = a.y * u + b.y * v + c.y * (1 - u - v);
    if (y < p.y) best = std::max(best, y);
  }
  return best;
}

struct Built {
  TestWorld world;
  GameObject* root = nullptr;
  VehicleModel model;
  explicit Built(const VehicleData& v) {
    world.build([&] {
      root = GameObject::create(v.name);
      model = buildVehicleModel(v, root);
    });
    world.frame();
  }
};

TEST(VehicleModelTest, EveryVehicleIsItsOwnModelWithWindowsCrewLampsAndWheels) {
  ASSERT_EQ(shippedVehicles().size(), 5u);
  std::set<std::string> looks;
  for (const VehicleData& v : shippedVehicles()) {
    SCOPED_TRACE(v.name);
    ASSERT_NE(shippedVehicleModels().find(v.name), nullptr) << "a model in the data";
    Built b(v);
    const VehicleModel& m = b.model;
    for (const char* group : {"paint", "glass", "headlamp", "brake", "reverse"})
      EXPECT_TRUE(m.groups.contains(group)) << group;
    ASSERT_TRUE(m.groups.contains("glass"));
    const MeshRenderer* glass = m.groups.at("glass");
    EXPECT_LT(glass->material->color.a, 0.6f) << "the windows are see-through";
    ASSERT_NE(m.paint, nullptr);
    EXPECT_EQ(m.paint->material->color, v.bodyColor) << "the painted panels wear the body colour";

    // The crew: skinned apes whose heads are behind the windows.
    ASSERT_GE(m.crew.size(), 2u);
    int behindGlass = 0;
    for (GameObject* ape : m.crew) {
      EXPECT_NE(ape->getComponent<SkinnedMeshRenderer>(), nullptr);
      EXPECT_NE(ape->name().find("ape"), std::string::npos) << ape->name();
      // The head is 1.37 of the figure's scaled height above its feet, a little forward.
      Vec3 head = ape->transform().localPosition() + ape->transform().localRotation() *
                                                         Vec3(0, 1.37f, 0.38f) *
                                                         ape->transform().localScale().y;
      behindGlass += inside(head, boundsOf(glass), 0.02f) ? 1 : 0;
    }
    EXPECT_GE(behindGlass, 2) << "two apes look out of the cab";

    // Wheels where the physics has them; brake and reverse lights at the lamps.
    for (int i = 0; i < 4; ++i) {
      float x = (i % 2 == 0 ? 1 : -1) * v.track / 2, z = (i < 2 ? 1 : -1) * v.wheelBase / 2;
      EXPECT_EQ(m.wheels[static_cast<std::size_t>(i)]->localPosition(),
                Vec3(x, -v.bodySize.y / 2 - 0.3f, z));
    }
    ASSERT_GE(m.brakeLights.size(), 2u);
    ASSERT_GE(m.reverseLights.size(), 2u);
    for (const Light* l : m.brakeLights)
      EXPECT_TRUE(inside(l->transform().localPosition(), boundsOf(m.groups.at("brake")), 0.2f));

    // Cheap: a few thousand triangles at most, in a few dozen draws.
    EXPECT_LT(m.triangles, 4000u);
    EXPECT_LE(b.root->getComponentsInChildren<MeshRenderer>().size(), 26u);

    // Riders in the bed or box (figures 1.1 m tall) stand on its floor, with room above.
    float floor = -100, overhead = -100;
    for (const auto& [group, r] : m.groups) {
      if (group == "glass") continue;  // see-through
      const Mesh& mesh = *r->getComponent<MeshFilter>()->sharedMesh;
      floor = std::max(floor, surfaceBelow(mesh, m.cargo + Vec3(0, 0.05f, 0)));
      overhead = std::max(overhead, surfaceBelow(mesh, m.cargo + Vec3(0, 1.1f, 0)));
    }
    EXPECT_NEAR(floor, m.cargo.y, 0.05f) << "riders stand on the floor";
    EXPECT_LT(overhead, m.cargo.y + 0.06f) << "nothing of the body cuts through the riders";
    // Distinct: no two models share their shape.
    Bounds whole = boundsOf(m.paint);
    for (const auto& [group, r] : m.groups) {
      const Bounds& g = boundsOf(r);
      whole.min = glm::min(whole.min, g.min);
      whole.max = glm::max(whole.max, g.max);
    }
    char key[160];
    std::snprintf(key, sizeof key, "%zu %zu %.2f %.2f %.2f", m.groups.size(), m.triangles,
                  whole.size().x, whole.size().y, whole.size().z);
    EXPECT_TRUE(looks.insert(key).second) << "the same model as another vehicle: " << key;
  }
}

TEST(VehicleModelTest, StickersSitOnTheSidesAndPoliceLightsOnTheRoof) {
  for (VehicleData v : shippedVehicles()) {
    SCOPED_TRACE(v.name);
    v.policeLights = true;  // any vehicle can carry the light bar
    Built b(v);
    const VehicleModel& m = b.model;

    ASSERT_NE(m.stickers, nullptr);
    ASSERT_GE(m.stickerDesigns.size(), 2u);
    float side = boundsOf(m.paint).max.x;
    for (const auto& [group, r] : m.groups) {
      if (group == "paint" || group == "accent") side = std::max(side, boundsOf(r).max.x);
    }
    int left = 0, right = 0;
    for (const Vec3& p : m.stickers->getComponent<MeshFilter>()->sharedMesh->vertices) {
      EXPECT_GT(std::abs(p.x), side - 0.15f) << "a sticker off the body's side";
      (p.x > 0 ? right : left) += 1;
    }
    EXPECT_EQ(left, right) << "both sides";

    ASSERT_NE(m.lightBar, nullptr);
    ASSERT_EQ(m.redLights.size(), 1u);
    ASSERT_EQ(m.blueLights.size(), 1u);
    // The bar's meshes, in the vehicle's frame.
    Vec3 at = m.lightBar->transform().localPosition();
    Bounds bar{Vec3(100.0f), Vec3(-100.0f)};
    for (const MeshRenderer* r : m.lightBar->getComponentsInChildren<MeshRenderer>()) {
      bar.min = glm::min(bar.min, boundsOf(r).min + at);
      bar.max = glm::max(bar.max, boundsOf(r).max + at);
    }
    // Straight under the bar's middle the body's highest surface is the roof it stands on.
    float roof = -100;
    for (const auto& [group, r] : m.groups)
      roof = std::max(roof, surfaceBelow(*r->getComponent<MeshFilter>()->sharedMesh, bar.center()));
    EXPECT_GT(roof, bar.min.y - 0.1f) << "the bar stands on the roof, not in the air";
    EXPECT_LT(roof, bar.min.y + 0.05f) << "the bar is not sunk into the roof";
  }
}

TEST(VehicleModelTest, LampsLightWithTheBrakesAndWhenReversingButNotTheRoad) {
  TestWorld world;
  BuiltTruck truck;
  world.build([&] {
    makeGround(0.0f, Vec3(0, 0, 0), Vec3(400, 2, 400));
    truck = buildTruck(shippedVehicles()[0], Vec3(0, 1.2f, 0), 0.0f);
  });
  VehicleControl* vc = truck.control;
  auto glows = truck.root->getComponents<LampGlow>();
  ASSERT_GE(glows.size(), 2u);
  auto glowOf = [&](const std::vector<Ref<Light>>& lights) -> LampGlow* {
    for (LampGlow* g : glows) {
      if (!g->lights.empty() && g->lights.front().get() == lights.front().get()) return g;
    }
    return nullptr;
  };
  LampGlow* brake = glowOf(vc->carLights.brakeLights);
  LampGlow* reverse = glowOf(vc->carLights.reverseLights);
  ASSERT_NE(brake, nullptr);
  ASSERT_NE(reverse, nullptr);
  world.seconds(1.0f);  // settled and standing: the brake lamps are on
  EXPECT_GT(brake->level(), 0.99f);
  EXPECT_EQ(reverse->level(), 0.0f);
  EXPECT_GT(brake->material->color.r, 2.0f) << "lit brighter than any sunlit surface";
  EXPECT_EQ(reverse->material->color, reverse->offColor);

  // The lights are small, at the lamps: none reaches the road under the truck.
  float road = 0;
  for (const Ref<Light>& l : vc->carLights.brakeLights) {
    EXPECT_LE(l->range, 1.5f);
    EXPECT_GT(l->transform().position().y - road, l->range) << "the light reaches the road";
  }

  vc->accelFwd = 1;
  world.seconds(2.0f);
  EXPECT_EQ(brake->level(), 0.0f) << "driving on: the brake lamps go dark";
  vc->accelFwd = 0;
  vc->accelBack = -1;  // the brake pedal: brakes, stops, then reverses
  float sawReverse = 0;
  for (int i = 0; i < 60 * 8 && sawReverse < 0.99f; ++i) {
    world.frame();
    sawReverse = std::max(sawReverse, reverse->level());
  }
  EXPECT_GT(sawReverse, 0.99f) << "reversing lights the reverse lamps";
  EXPECT_GT(reverse->material->color.r, 2.0f);
  EXPECT_GT(reverse->material->color.b, 2.0f) << "white";
}

TEST(VehicleModelTest, AVehicleWithoutAModelIsDrawnPlainWithAWarning) {
  LogCapture log;
  VehicleData v;
  v.name = "Unknown Truck";
  Built b(v);
  EXPECT_TRUE(log.contains("no model of vehicle \"Unknown Truck\"")) << log.text();
  EXPECT_NE(b.model.paint, nullptr);
  EXPECT_TRUE(b.model.groups.contains("glass"));
  EXPECT_EQ(b.model.brakeLights.size(), 2u);
  EXPECT_TRUE(b.model.crew.empty());
}

}  // namespace
}  // namespace ape::test
