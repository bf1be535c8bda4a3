// Draws a small scene offscreen (SDL's offscreen video driver, EGL, no X server) and
// checks the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ape::test {
namespace {

struct RendererTest : ::testing::Test {
  std::unique_ptr<Window> window;
  Runtime rt;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = Window::open({.width = 160, .height = 90, .vsync = false, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
  }

  std::array<std::uint8_t, 3> pixel(const std::vector<std::uint8_t>& rgb, int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * 160 + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

TEST_F(RendererTest, DrawsSkyAndALitBoxInFrontOfTheCamera) {
  GameObject* cam = GameObject::create("cam");
  cam->addComponent<Camera>();
  cam->transform().setPosition({0, 0, -5});
  auto sky = makeMaterial("sky");
  sky->skyTop = {0, 0, 1, 1};
  sky->skyHorizon = {0, 0, 1, 1};
  cam->addComponent<Skybox>().material = sky;
  GameObject* sun = GameObject::create("sun");
  sun->addComponent<Light>();
  sun->transform().setEulerAngles({0, 0, 0});  // shining along +Z, onto the box's front
  GameObject* box = GameObject::create("box");
  box->addComponent<MeshFilter>(Mesh::box({2, 2, 2}));
  box->addComponent<MeshRenderer>().material = makeMaterial("red", Color::red());
  box->transform().setPosition({1.5f, 0, 0});  // to the right of the centre

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  EXPECT_EQ(renderer.stats().drawCalls, 2);

  auto right = pixel(rgb, 110, 45);
  auto left = pixel(rgb, 20, 45);
  EXPECT_GT(right[0], 150) << "the box, lit red, on the right";
  EXPECT_LT(right[2], 60);
  EXPECT_GT(left[2], 200) << "sky blue on the left";
  std::set<std::array<std::uint8_t, 3>> colours;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
  EXPECT_GE(colours.size(), 2u);

  // Moving vertices re-uploads the mesh.
  box->getComponent<MeshFilter>()->mesh()->recalculateBounds();
  rt.frame(1.0f / 60);
  EXPECT_EQ(renderer.stats().meshesUploaded, 1);
}

TEST_F(RendererTest, SeeThroughMeshesBlendOverOpaqueOnesAndTheSkyFillsOnlyWhatIsLeft) {
  GameObject* cam = GameObject::create("cam");
  cam->addComponent<Camera>();
  auto sky = makeMaterial("sky");
  sky->skyTop = sky->skyHorizon = {0, 1, 0, 1};
  RenderSettings::state().skybox = sky;
  RenderSettings::state().fog = false;
  RenderSettings::state().ambientLight = Color::white();  // flat colours, no sun
  GameObject* wall = GameObject::create("wall");
  wall->addComponent<MeshFilter>(Mesh::box({10, 20, 1}));
  wall->addComponent<MeshRenderer>().material = makeMaterial("red", Color::red());
  wall->transform().setPosition({-5, 0, 10});  // the left half of the view
  GameObject* glass = GameObject::create("glass");
  glass->addComponent<MeshFilter>(Mesh::box({40, 3, 1}));
  glass->addComponent<MeshRenderer>().material = makeMaterial("glass", Color{0, 0, 1, 0.5f});
  glass->transform().setPosition({0, 0, 5});  // a band across the middle, in front

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  EXPECT_EQ(renderer.drawList().opaque.size(), 1u);
  EXPECT_EQ(renderer.drawList().transparent.size(), 1u);
  auto wallOnly = pixel(rgb, 30, 10), skyOnly = pixel(rgb, 130, 10);
  auto glassOverWall = pixel(rgb, 30, 45), glassOverSky = pixel(rgb, 130, 45);
  EXPECT_GT(wallOnly[0], 200);
  EXPECT_LT(wallOnly[1], 40) << "no sky over the wall";
  EXPECT_GT(skyOnly[1], 200);
  EXPECT_GT(glassOverWall[0], 40) << "red through the glass";
  EXPECT_GT(glassOverWall[2], 90);
  EXPECT_GT(glassOverSky[1], 30) << "sky through the glass (its two faces both blend)";
  EXPECT_GT(glassOverSky[2], 90);
}

TEST_F(RendererTest, DrawsTheInterfaceOverTheScene) {
  GameObject* canvas = GameObject::create("HUD");
  canvas->addComponent<Canvas>();
  GameObject* panel = GameObject::create("Panel", canvas);
  panel->addComponent<RectTransform>().stretch();
  Image& image = panel->addComponent<Image>();
  image.color = Color::green();
  image.fillMethod = Image::FillMethod::Horizontal;
  image.setFillAmount(0.5f);
  GameObject* label = GameObject::create("Label", canvas);
  label->addComponent<RectTransform>().stretch();
  Text& text = label->addComponent<Text>();
  text.text = "WWWWWWWWWW\nWWWWWWWWWW";
  text.fontSize = 400;
  text.color = Color::red();

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  auto left = pixel(rgb, 5, 5);
  auto right = pixel(rgb, 155, 5);
  EXPECT_GT(left[1], 200) << "the left half is filled green";
  EXPECT_LT(right[1], 50) << "the right half is not";
  int red = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    red += rgb[i] > 200 && rgb[i + 1] < 80;
  EXPECT_GT(red, 500) << "the text draws";
}

TEST_F(RendererTest, EmittersDrawBillboardsThatFadeAway) {
  GameObject* cam = GameObject::create("cam");
  cam->addComponent<Camera>();
  cam->transform().setPosition({0, 1, -6});
  GameObject* smoke = GameObject::create("smoke");
  auto& emitter = smoke->addComponent<ParticleEmitter>();
  emitter.rate = 120;
  emitter.startColor = Color::red();
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  for (int i = 0; i < 20; ++i)
    rt.frame(1.0f / 60);
  int busy = renderer.stats().drawCalls;
  EXPECT_GT(busy, 20) << "a billboard per living particle";
  auto rgb = window->readPixels();
  int red = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    red += rgb[i] > 100 && rgb[i + 2] < 60;
  EXPECT_GT(red, 10);
  emitter.emitting = false;
  for (int i = 0; i < 90; ++i)
    rt.frame(1.0f / 60);
  EXPECT_LE(renderer.stats().drawCalls, 1) << "all faded; nothing but the (absent) sky";
}

TEST_F(RendererTest, NoCameraClearsToBlack) {
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  auto p = pixel(window->readPixels(), 80, 45);
  EXPECT_EQ(p, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace ape::test
