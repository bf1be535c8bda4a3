// A crash's dent shows in the drawn picture of every vehicle: each one, built as the game
// builds it, is driven into a wall and drawn from beside its front, then drawn again from
// the same place with its body's vertices as they were before the crash. Set
// APETRUCK_CRASH_PICTURES=folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/window.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_damage.h"

namespace ape::test {
namespace {

constexpr int kWidth = 320, kHeight = 180;

TEST(CrashPictureTest, TheDentOfAWallHitShowsOnEveryVehicle) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<VehicleData> vehicles;
  ASSERT_FALSE(loadVehicles(std::string(APETRUCK_DATA_DIR) + "/vehicles.json", vehicles));
  const char* keep = std::getenv("APETRUCK_CRASH_PICTURES");
  for (std::size_t v = 0; v < vehicles.size(); ++v) {
    TestWorld world;
    std::string error;
    auto window =
        Window::open({.width = kWidth, .height = kHeight, .vsync = false, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
    GLRenderer renderer(*window);
    Runtime::SubsystemScope drawing(world.runtime(), renderer);
    BuiltTruck truck;
    GameObject* camera = nullptr;
    world.build([&] {
      makeGround(0.0f, Vec3(0.0f), Vec3(200, 2, 200));
      makeBox("Wall", Vec3(0, 2, 14), Vec3(30, 4, 2), 0.0f);
      GameObject* sun = GameObject::create("Sun");
      sun->transform().setEulerAngles({50, -30, 0});
      sun->addComponent<Light>();
      truck = buildTruck(vehicles[v], Vec3(0, 1.2f, 0), 0.0f);
      camera = GameObject::create("Camera");
      camera->addComponent<Camera>().fieldOfView = 40;
    });
    world.seconds(0.5f);  // settled on its springs
    auto* damage = truck.root->getComponent<VehicleDamage>();
    std::vector<std::vector<Vec3>> before;
    for (const Ref<MeshFilter>& f : damage->meshfilters)
      before.push_back(f->mesh()->vertices);
    truck.root->getComponent<Rigidbody>()->setVelocity({0, 0, 22});  // 80 km/h
    world.seconds(1.5f);
    // From in front and to the left, a little above the bonnet.
    Vec3 nose = truck.root->transform().transformPoint({0, 0.5f, vehicles[v].bodySize.z / 2});
    camera->transform().setPosition(nose + Vec3(-3.5f, 1.8f, 4.5f));
    camera->transform().lookAt(nose);
    world.frame();
    std::vector<std::uint8_t> dented = window->readPixels();
    std::vector<std::vector<Vec3>> after;
    for (std::size_t m = 0; m < before.size(); ++m) {
      Mesh* mesh = damage->meshfilters[m]->mesh();
      after.push_back(mesh->vertices);
      mesh->vertices = before[m];
      mesh->recalculateBounds();
    }
    world.runtime().time().timeScale = 0;  // the same pose for the second picture
    world.frame();
    std::vector<std::uint8_t> whole = window->readPixels();
    int changed = 0;
    for (std::size_t i = 0; i + 2 < whole.size(); i += 3) {
      int d = 0;
      for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(static_cast<int>(whole[i + c]) - static_cast<int>(dented[i + c])));
      changed += d > 24 ? 1 : 0;
    }
    std::printf("%s: %d pixels changed\n", vehicles[v].name.c_str(), changed);
    if (keep != nullptr) {
      std::string stem = std::string(keep) + "/vehicle" + std::to_string(v);
      writePng(stem + "_dented.png", kWidth, kHeight, dented);
      writePng(stem + "_whole.png", kWidth, kHeight, whole);
    }
    // The truck fills about a tenth of the picture; its dent at least a twentieth of that
    // (a dent in a bottom corner, where the first contact point lies, changed next to none).
    EXPECT_GT(changed, kWidth * kHeight / 200) << vehicles[v].name;
  }
}

}  // namespace
}  // namespace ape::test
