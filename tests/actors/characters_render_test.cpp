// Characters drawn offscreen at the chase camera's distance: each kind shows its own
// colours, and animation moves the figures on the GPU. The picture is written next to the
// test program (characters.png) for a look by eye.

#include <gtest/gtest.h>

#include <cstdlib>

#include "actors/character_builder.h"
#include "actors/traffic_car_builder.h"
#include "platform/anim/animator.h"
#include "platform/anim/character_animation.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/window.h"

namespace ape {
namespace {

constexpr int kW = 640, kH = 360;

struct CharactersRenderTest : ::testing::Test {
  std::unique_ptr<Window> window;
  Runtime rt;
  CharacterBuilder builder{CharacterLooks::load(APETRUCK_CHARACTERS_FILE)};
  std::vector<GameObject*> figures;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = Window::open({.width = kW, .height = kH, .vsync = false, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
    GameObject* cam = GameObject::create("cam");
    cam->addComponent<Camera>().backgroundColor = Color{0.6f, 0.75f, 0.9f, 1};
    cam->transform().setPosition({0, 3.0f, -11.0f});
    cam->transform().lookAt({0, 0.9f, 0});
    GameObject* sun = GameObject::create("sun");
    sun->addComponent<Light>();
    sun->transform().setEulerAngles({50, 30, 0});
    GameObject* ground = GameObject::create("ground");
    ground->addComponent<MeshFilter>(Mesh::box({40, 0.1f, 40}));
    ground->addComponent<MeshRenderer>().material = makeMaterial("road", {0.45f, 0.45f, 0.47f, 1});
    ground->transform().setPosition({0, -0.05f, 0});
    const char* row[] = {"ape_gorilla",     "soldier_olive",  "civilian_red",
                         "civilian_yellow", "soldier_desert", "ape_chimp"};
    for (int i = 0; i < 6; ++i) {
      GameObject* f = builder.build(row[i]);
      f->transform().setPosition({static_cast<float>(i) * 1.6f - 4.0f, 0, 0});
      f->transform().setEulerAngles({0, 200, 0});  // turned towards the camera
      figures.push_back(f);
    }
    // A traffic car behind the row, crossing the view.
    TrafficCarBuilder(TrafficCarSettings::load(APETRUCK_TRAFFIC_FILE))
        .build({{-3, 0, 5}, {3, 0, 5.5f}});
  }

  std::vector<std::uint8_t> draw(GLRenderer& renderer) {
    rt.frame(1.0f / 60.0f);
    renderer.render();
    return window->readPixels();
  }
  // Pixels close to `c` in a vertical strip round screen column x.
  static int count(const std::vector<std::uint8_t>& rgb, int x0, int x1, Color c) {
    int n = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) {
        std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 3;
        float r = rgb[i] / 255.0f, g = rgb[i + 1] / 255.0f, b = rgb[i + 2] / 255.0f;
        // Lit colours: same hue, brightness anywhere from shade to full sun.
        float k = (r + g + b) / std::max(1e-3f, c.r + c.g + c.b);
        if (k < 0.3f || k > 2.0f) continue;
        if (std::abs(r - c.r * k) + std::abs(g - c.g * k) + std::abs(b - c.b * k) < 0.12f) ++n;
      }
    }
    return n;
  }
};

TEST_F(CharactersRenderTest, KindsShowTheirColoursAndAnimationMovesThem) {
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  auto idle = draw(renderer);
  writePng(std::string(APETRUCK_TEST_OUTPUT) + "/characters.png", kW, kH, idle);
  // Soldier olive and civilian red appear in the picture.
  const CharacterLook* soldier = builder.looks().find("soldier_olive");
  const CharacterLook* civilian = builder.looks().find("civilian_red");
  ASSERT_NE(soldier, nullptr);
  ASSERT_NE(civilian, nullptr);
  EXPECT_GT(count(idle, 0, kW, civilian->top), 50);
  EXPECT_GT(count(idle, 0, kW, soldier->top), 50);

  for (GameObject* f : figures)
    f->getComponent<CharacterAnimation>()->setState(CharacterAnimation::State::Walking);
  for (int i = 0; i < 20; ++i)
    rt.frame(1.0f / 60.0f);
  auto walking = draw(renderer);
  writePng(std::string(APETRUCK_TEST_OUTPUT) + "/characters_walk.png", kW, kH, walking);
  int changed = 0;
  for (std::size_t i = 0; i < idle.size(); i += 3)
    changed += (idle[i] != walking[i] || idle[i + 1] != walking[i + 1]) ? 1 : 0;
  EXPECT_GT(changed, 200);  // limbs moved

  // A close-up of the same moment, for a look at the figures themselves.
  GameObject* cam = GameObject::find("cam");
  cam->transform().setPosition({0, 1.6f, -5.0f});
  cam->transform().lookAt({0, 0.9f, 0});
  writePng(std::string(APETRUCK_TEST_OUTPUT) + "/characters_close.png", kW, kH, draw(renderer));
}

// Figures behind the camera are neither posed nor drawn; those in view, walking or not, are.
TEST_F(CharactersRenderTest, FiguresOutOfViewAreSkipped) {
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  for (GameObject* f : figures)
    f->getComponent<CharacterAnimation>()->setState(CharacterAnimation::State::Walking);
  draw(renderer);
  EXPECT_EQ(renderer.stats().charactersCulled, 0);
  // Turned round, the camera looks away from the row.
  GameObject* cam = GameObject::find("cam");
  cam->transform().lookAt({0, 0.9f, -30});
  draw(renderer);
  EXPECT_EQ(renderer.stats().charactersCulled, 6);
}

}  // namespace
}  // namespace ape
