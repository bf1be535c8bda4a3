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
#include "platform/render/procedural_texture.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ape::test {
namespace {

// Fixture that gives each test its own hidden window and its own runtime. The window is declared
// first, so it is destroyed last and outlives the runtime. A test declares its renderer as a
// local, after its scene is under way, so the renderer is gone before either of these members.
struct RendererTest : ::testing::Test {
  std::unique_ptr<Window> window;
  Runtime rt;

  void SetUp() override {
    // The last argument 0 keeps a driver already named in the environment. This has to come before
    // the window is opened, because SDL picks its video driver when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // The size is repeated as plain numbers in pixel() and in ShadowScene::onScreen(), and the
    // tests' pixel positions assume it. Change them together.
    window = Window::open({.width = 160, .height = 90, .vsync = false, .hidden = true}, error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use the window without
    // checking it again.
    ASSERT_TRUE(window) << error;
  }

  // A camera at the origin looking along +Z at a plain green sky, without fog or sun, so
  // every mesh shows its flat colour.
  void flatScene() {
    GameObject* cam = GameObject::create("cam");
    cam->addComponent<Camera>();
    auto sky = makeMaterial("sky");
    // Top and horizon get the same colour, so the sky has no gradient and a sky pixel reads the
    // same wherever it is taken.
    sky->skyTop = sky->skyHorizon = {0, 1, 0, 1};
    RenderSettings::state().skybox = sky;
    RenderSettings::state().fog = false;
    // With white ambient light a material's colour reaches the screen unscaled: red comes out near
    // 255, 0, 0. Tests can then tell surfaces apart with tight limits.
    RenderSettings::state().ambientLight = Color::white();
  }

  std::array<std::uint8_t, 3> pixel(const std::vector<std::uint8_t>& rgb, int x, int y) {
    // Rows run from the top, 160 pixels each, three bytes per pixel. Pixel (110, 45) starts at (45
    // * 160 + 110) * 3 = 21930. Nothing checks the range, so x must stay within 0 to 159 and y
    // within 0 to 89.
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
  // The sky comes from a component on the camera here, while flatScene() sets it in the render
  // settings, so both ways of giving a sky are used.
  cam->addComponent<Skybox>().material = sky;
  GameObject* sun = GameObject::create("sun");
  sun->addComponent<Light>();
  sun->transform().setEulerAngles({0, 0, 0});  // shining along +Z, onto the box's front
  GameObject* box = GameObject::create("box");
  box->addComponent<MeshFilter>(Mesh::box({2, 2, 2}));
  box->addComponent<MeshRenderer>().material = makeMaterial("red", Color::red());
  box->transform().setPosition({1.5f, 0, 0});  // to the right of the centre

  GLRenderer renderer(*window);
  // This ties the renderer to the runtime, so that rt.frame() draws. It is declared after the
  // renderer and therefore ends first; the runtime never holds a renderer that has been destroyed.
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  // One call for the box and one for the sky.
  EXPECT_EQ(renderer.stats().drawCalls, 2);

  auto right = pixel(rgb, 110, 45);
  // Column 80 is the centre. The box spans x from 0.5 to 2.5, wholly right of it, so column 20 can
  // show only sky.
  auto left = pixel(rgb, 20, 45);
  EXPECT_GT(right[0], 150) << "the box, lit red, on the right";
  EXPECT_LT(right[2], 60);
  EXPECT_GT(left[2], 200) << "sky blue on the left";
  std::set<std::array<std::uint8_t, 3>> colours;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
  // A picture of one single colour would mean that either the box or the sky is missing.
  EXPECT_GE(colours.size(), 2u);

  // Moving vertices re-uploads the mesh.
  box->getComponent<MeshFilter>()->mesh()->recalculateBounds();
  rt.frame(1.0f / 60);
  // The count covers the latest frame only. The first frame had uploaded the mesh as well, so a
  // running total would be 2 here.
  EXPECT_EQ(renderer.stats().meshesUploaded, 1);
}

TEST_F(RendererTest, SeeThroughMeshesBlendOverOpaqueOnesAndTheSkyFillsOnlyWhatIsLeft) {
  flatScene();
  GameObject* wall = GameObject::create("wall");
  // The box is 10 wide and centred on x = -5, so it ends exactly at x = 0, the middle of the
  // picture.
  wall->addComponent<MeshFilter>(Mesh::box({10, 20, 1}));
  wall->addComponent<MeshRenderer>().material = makeMaterial("red", Color::red());
  wall->transform().setPosition({-5, 0, 10});  // the left half of the view
  GameObject* glass = GameObject::create("glass");
  glass->addComponent<MeshFilter>(Mesh::box({40, 3, 1}));
  // Alpha 0.5 is what sends this mesh to the transparent list, which is drawn over the opaque one.
  glass->addComponent<MeshRenderer>().material = makeMaterial("glass", Color{0, 0, 1, 0.5f});
  glass->transform().setPosition({0, 0, 5});  // a band across the middle, in front

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  EXPECT_EQ(renderer.drawList().opaque.size(), 1u);
  EXPECT_EQ(renderer.drawList().transparent.size(), 1u);
  // Row 10 lies above the glass band and row 45 crosses it; column 30 is on the wall's side and
  // column 130 on the open side. The four pixels cover each pairing of wall or sky with glass or
  // none.
  auto wallOnly = pixel(rgb, 30, 10), skyOnly = pixel(rgb, 130, 10);
  auto glassOverWall = pixel(rgb, 30, 45), glassOverSky = pixel(rgb, 130, 45);
  EXPECT_GT(wallOnly[0], 200);
  EXPECT_LT(wallOnly[1], 40) << "no sky over the wall";
  EXPECT_GT(skyOnly[1], 200);
  // The front and back faces of the glass each let half through, so about 255 * 0.5 * 0.5 = 64 of
  // the wall's red is left. The glass itself adds about 191 of blue.
  EXPECT_GT(glassOverWall[0], 40) << "red through the glass";
  EXPECT_GT(glassOverWall[2], 90);
  EXPECT_GT(glassOverSky[1], 30) << "sky through the glass (its two faces both blend)";
  EXPECT_GT(glassOverSky[2], 90);
}

// Opaque meshes are drawn from the front only, unless their material is double-sided;
// a mesh mirrored by a negative scale still shows its outside.
TEST_F(RendererTest, OpaqueSheetsShowTheirFrontOnlyUnlessDoubleSided) {
  flatScene();
  auto red = makeMaterial("red", Color::red());
  auto sheet = makeMaterial("sheet", Color::red());
  // This is the only difference from the red material, so the two sheets that are turned away
  // differ in culling alone.
  sheet->doubleSided = true;
  // Returns the object so that the caller can go on to turn or scale it.
  auto place = [](const char* name, const MeshRef& mesh, const MaterialRef& material, Vec3 at) {
    GameObject* o = GameObject::create(name);
    o->addComponent<MeshFilter>(mesh);
    o->addComponent<MeshRenderer>().material = material;
    o->transform().setPosition(at);
    return o;
  };
  // Planes face +Y; turned about X by -90 degrees they face the camera, by 90 away.
  place("facing", Mesh::plane(2.5f, 2.5f), red, {-3, 0, 5})
      ->transform()
      .setEulerAngles({-90, 0, 0});
  place("away", Mesh::plane(2.5f, 2.5f), red, {0, 0, 5})->transform().setEulerAngles({90, 0, 0});
  place("away, double-sided", Mesh::plane(2.5f, 2.5f), sheet, {3, 0, 5})
      ->transform()
      .setEulerAngles({90, 0, 0});
  // Scaling x by -1 leaves the box's outline as it was but reverses the winding of its triangles.
  // If the renderer did not allow for that, it would cull the outside and show the inner faces.
  place("mirrored", Mesh::box({1.5f, 1.5f, 1.5f}), red, {0, 2, 5})
      ->transform()
      .setLocalScale({-1, 1, 1});

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  std::vector<std::uint8_t> rgb = window->readPixels();
  // The green limit matters as much as the red one: where a sheet is culled, the green sky shows
  // instead.
  auto isRed = [](std::array<std::uint8_t, 3> p) { return p[0] > 200 && p[1] < 40; };
  // Columns 33 and 127 lie 47 pixels either side of the centre column 80, matching the sheets at x
  // = -3 and x = 3. Row 14 is up where the mirrored box sits.
  EXPECT_TRUE(isRed(pixel(rgb, 33, 45))) << "a sheet facing the camera";
  EXPECT_FALSE(isRed(pixel(rgb, 80, 45))) << "a sheet turned away is not drawn";
  EXPECT_TRUE(isRed(pixel(rgb, 127, 45))) << "a double-sided sheet turned away";
  EXPECT_TRUE(isRed(pixel(rgb, 80, 14))) << "a mirrored box";
}

TEST_F(RendererTest, DrawsTheInterfaceOverTheScene) {
  // There is no camera in this test, so the interface has to draw without one, and what it leaves
  // open stays black.
  GameObject* canvas = GameObject::create("HUD");
  canvas->addComponent<Canvas>();
  GameObject* panel = GameObject::create("Panel", canvas);
  // The panel fills the whole canvas, so a fill of 0.5 ends at column 80 of 160.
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
  // Only green is checked here, since red text reaching this corner must not count as fill.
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
  // Twenty frames at 1/60 s make a third of a second, in which a rate of 120 per second gives
  // about 40 particles. The check for more than 20 leaves room for how the emitter starts.
  for (int i = 0; i < 20; ++i)
    rt.frame(1.0f / 60);
  // Copied out now, because the frames below replace the counts.
  int busy = renderer.stats().drawCalls;
  EXPECT_GT(busy, 20) << "a billboard per living particle";
  auto rgb = window->readPixels();
  int red = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    red += rgb[i] > 100 && rgb[i + 2] < 60;
  EXPECT_GT(red, 10);
  emitter.emitting = false;
  // Ninety frames are 1.5 seconds without new particles. The test relies on the emitter's default
  // lifetime being shorter than that.
  for (int i = 0; i < 90; ++i)
    rt.frame(1.0f / 60);
  EXPECT_LE(renderer.stats().drawCalls, 1) << "all faded; nothing but the (absent) sky";
}

// A camera straight above a lit ground with a box floating over it and a box resting on
// it, the sun slanting down along +Z.
struct ShadowScene {
  // Kept as a member so that a test can change the ground's material. It is created together with
  // the scene, so a runtime must already exist, as the fixture's does.
  GameObject* ground = GameObject::create("ground");
  Mat4 viewProjection{1.0f};

  ShadowScene() {
    GameObject* cam = GameObject::create("cam");
    cam->addComponent<Camera>();
    cam->transform().setPosition({0, 14, 0});
    cam->transform().setEulerAngles({90, 0, 0});  // looking down, +Z up the screen
    RenderSettings::state().fog = false;
    // Shaded ground still gets this much light: white ground in shadow shows about 0.3 * 255 = 76.
    // That is what lets a test tell shadow from sunlit ground by ratio.
    RenderSettings::state().ambientLight = {0.3f, 0.3f, 0.3f, 1};
    GameObject* sun = GameObject::create("sun");
    sun->addComponent<Light>();
    sun->transform().setEulerAngles({45, 0, 0});  // down and along +Z: shadows fall to +Z
    ground->addComponent<MeshFilter>(Mesh::plane(60, 60));
    ground->addComponent<MeshRenderer>().material = makeMaterial("ground", Color::white());
    box({-4, 3, -2});    // floating 2.5 m up: its shadow lies about 3 m further along +Z
    box({4, 0.5f, -2});  // resting on the ground
  }

  // Makes a cube of side 1 centred on the given point, so one that rests on the ground needs y =
  // 0.5.
  static void box(Vec3 at) {
    GameObject* b = GameObject::create("box");
    b->addComponent<MeshFilter>(Mesh::box({1, 1, 1}));
    b->addComponent<MeshRenderer>().material = makeMaterial("red", Color::red());
    b->transform().setPosition(at);
  }

  // The pixel (top-left origin, 160 x 90) where a world point lands.
  static std::array<int, 2> onScreen(const Mat4& vp, Vec3 world) {
    // Projects to clip space, then divides by w for perspective. The point must be in front of the
    // camera and inside the view, since neither is checked and pixel() would index wrongly.
    Vec4 c = vp * Vec4(world, 1.0f);
    Vec3 ndc = Vec3(c) / c.w;
    // Maps -1..1 to pixels and turns y over, because it grows upwards while rows grow downwards.
    // For example x = 0.5, y = 0.5 gives column 120 and row 22, and 0, 0 gives the centre (80,
    // 45).
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * 160.0f),
            static_cast<int>((0.5f - ndc.y * 0.5f) * 90.0f)};
  }
};

TEST_F(RendererTest, SunShadowsDarkenTheGroundUnderAndBesideWhatCastsThem) {
  ShadowScene scene;
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  auto rgb = window->readPixels();
  const DrawList& list = renderer.drawList();
  ASSERT_TRUE(list.shadows);
  EXPECT_EQ(list.shadowCasters.size(), 2u) << "the boxes cast; the flat ground does not";
  EXPECT_EQ(renderer.stats().shadowDrawCalls, 2);
  // Uses the matrix the frame was drawn with, taken from the draw list, so the probes follow the
  // camera's real projection.
  auto at = [&](Vec3 world) {
    auto p = ShadowScene::onScreen(list.viewProjection, world);
    return pixel(rgb, p[0], p[1]);
  };
  auto lit = at({0, 0, 4});
  // With the sun at 45 degrees a point at height y throws its shadow y further along +Z. The box
  // covers z -2.5 to -1.5 and heights 2.5 to 3.5, so its shadow covers z 0 to 2.
  auto floating = at({-4, 0, 0.5f});  // the floating box's shadow, 2.5 m along +Z
  // This box stands on the ground and ends at z = -1.5, and its shadow reaches z = -0.5. The probe
  // is only 0.2 past the foot, where too large a depth bias would leave a lit gap.
  auto resting = at({4, 0, -1.3f});   // just past the resting box's far side
  EXPECT_GT(lit[0], 150) << "sunlit ground";
  EXPECT_LT(floating[0], lit[0] * 0.6) << "the floating box shades the ground";
  EXPECT_LT(resting[0], lit[0] * 0.6) << "the shadow starts at the box's foot (no gap)";
  // Open ground is evenly lit: no stripes of the ground shading itself.
  for (float x = -8; x <= 8; x += 0.5f) {
    // The grid starts at z = 3, beyond the floating box's shadow, which ends at z = 2. Steps of
    // 0.5 are exact in floating point, so both end values are included.
    for (float z = 3; z <= 5; z += 0.5f) {
      auto p = at({x, 0, z});
      EXPECT_NEAR(p[0], lit[0], 3) << "acne at " << x << ", " << z;
    }
  }
}

// A lamp's light shows on the part of a large mesh it reaches, and not over a nearer mesh
// that hides that part.
TEST_F(RendererTest, ALampLightsWhatItReachesOfALargeMeshBehindWhatHidesIt) {
  flatScene();
  // Replaces the white ambient light of flatScene(), under which the lamp's red could hardly stand
  // out.
  RenderSettings::state().ambientLight = Color{0.3f, 0.3f, 0.3f, 1};
  GameObject* wall = GameObject::create("wall");
  wall->addComponent<MeshFilter>(Mesh::box({40, 40, 1}));
  wall->addComponent<MeshRenderer>().material = makeMaterial("grey", Color{0.5f, 0.5f, 0.5f, 1});
  wall->transform().setPosition({0, 0, 10});  // fills the view; its face at z = 9.5
  GameObject* lamp = GameObject::create("lamp");
  Light& light = lamp->addComponent<Light>();
  light.type = Light::Type::Point;
  light.color = Color::red();
  light.intensity = 10;
  light.range = 2.5f;
  // Half a metre in front of the wall's face. With a range of 2.5 it lights a disc of radius about
  // 2.45 around (2, 0) on that face.
  lamp->transform().setPosition({2, 0, 9});
  // A small box on the line of sight to the lamp's brightest spot, too far from it to be lit.
  GameObject* box = GameObject::create("box");
  box->addComponent<MeshFilter>(Mesh::box({0.5f, 0.5f, 0.2f}));
  box->addComponent<MeshRenderer>().material = makeMaterial("blue", Color{0, 0, 1, 1});
  // The line from the camera at the origin to (2, 0, 9.5) passes x = 2 * 4 / 9.5 = 0.84 at z = 4.
  // The box is about 5.1 from the lamp there, twice the lamp's range.
  box->transform().setPosition({2 * 4.0f / 9.5f, 0, 4});

  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  auto rgb = window->readPixels();
  const DrawList& list = renderer.drawList();
  ASSERT_EQ(list.pointLights.size(), 1u);
  auto at = [&](Vec3 world) {
    auto p = ShadowScene::onScreen(list.viewProjection, world);
    return pixel(rgb, p[0], p[1]);
  };
  // The spot is about 1.1 from the lamp, the far point about 8, and the hidden one is the wall's
  // nearest point to it.
  auto spot = at({3, 0, 9.5f}), far = at({-6, 0, 9.5f}), hidden = at({2, 0, 9.5f});
  EXPECT_GT(spot[0], spot[1] + 60) << "the wall turns red near the lamp";
  EXPECT_NEAR(far[0], far[1], 2) << "grey beyond the lamp's range";
  // Ambient light alone: 0.5 * 0.3 * 255 = 38.
  EXPECT_NEAR(far[0], 38, 3);
  EXPECT_GT(hidden[2], 60) << "the nearer box stays in front";
  // Red here would mean that the lamp's light was added without regard to the nearer box's depth.
  EXPECT_LT(hidden[0], 10);
}

// Handing the passes over in parts changes nothing in the picture.
TEST_F(RendererTest, AFrameHandedOverInPartsIsTheSamePicture) {
  ShadowScene scene;
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  // Zero turns the handing over off, which gives the reference picture.
  renderer.setFlushEvery(0);
  rt.frame(1.0f / 60);
  EXPECT_EQ(renderer.stats().flushes, 0);
  auto whole = window->readPixels();
  renderer.setFlushEvery(1);
  rt.frame(1.0f / 60);
  const RenderStats& stats = renderer.stats();
  // The first part goes at the first draw; later ones only while few are being filled.
  EXPECT_GE(stats.flushes, 1);
  // With a setting of 1 there can be at most one hand-over per draw, counting shadow and main
  // draws together.
  EXPECT_LE(stats.flushes, stats.shadowDrawCalls + stats.drawCalls);
  // Byte for byte. This works because nothing in the scene moves between the two frames.
  EXPECT_EQ(window->readPixels(), whole);
}

TEST_F(RendererTest, AMultisampledFrameIsResolvedBeforeItIsRead) {
  ShadowScene scene;
  GLRenderer renderer(*window);
  renderer.setMultisampling(GLRenderer::Multisampling::On);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  // Fatal, because comparing two frames without multisampling would prove nothing.
  ASSERT_TRUE(renderer.multisampled());
  auto smooth = window->readPixels();
  renderer.setMultisampling(GLRenderer::Multisampling::Off);
  rt.frame(1.0f / 60);
  EXPECT_FALSE(renderer.multisampled());
  auto hard = window->readPixels();
  // The same picture, but the box edges blend into the ground in between shades.
  std::set<int> smoothReds, hardReds;
  int differ = 0;
  for (std::size_t i = 0; i + 2 < smooth.size(); i += 3) {
    // Byte i + 1 is green, which the white ground has and the red boxes lack. A blended edge pixel
    // therefore adds a value that neither surface has.
    smoothReds.insert(smooth[i + 1]);
    hardReds.insert(hard[i + 1]);
    differ += std::abs(smooth[i] - hard[i]) > 40;
  }
  EXPECT_GT(smoothReds.size(), hardReds.size()) << "edge pixels take in-between shades";
  // One pixel in 50: 14400 / 50 = 288.
  EXPECT_LT(differ, static_cast<int>(smooth.size() / 3 / 50)) << "only edge pixels differ";
}

// At half scale the scene is drawn at 80 x 45 and stretched over the window: the same
// picture, softer, nothing moved or stretched; the interface over it keeps its sharp edge.
// Without shadows the ground under the boxes is as bright as open ground.
TEST_F(RendererTest, AScaledSceneKeepsItsPlaceAndTheInterfaceStaysSharp) {
  ShadowScene scene;
  GameObject* canvas = GameObject::create("HUD");
  canvas->addComponent<Canvas>();
  GameObject* panel = GameObject::create("Panel", canvas);
  panel->addComponent<RectTransform>().stretch();
  Image& bar = panel->addComponent<Image>();
  bar.color = Color::green();
  bar.fillMethod = Image::FillMethod::Vertical;
  bar.setFillAmount(0.1f);  // the bottom 9 rows
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  auto full = window->readPixels();
  EXPECT_EQ(renderer.sceneWidth(), 160);

  renderer.setQuality({0.5f, true, true});
  rt.frame(1.0f / 60);
  auto half = window->readPixels();
  EXPECT_EQ(renderer.sceneWidth(), 80);
  EXPECT_EQ(renderer.sceneHeight(), 45);
  const DrawList& list = renderer.drawList();
  auto at = [&](const std::vector<std::uint8_t>& rgb, Vec3 world) {
    auto p = ShadowScene::onScreen(list.viewProjection, world);
    return pixel(rgb, p[0], p[1]);
  };
  for (Vec3 inside : {Vec3(-4, 3, -2), Vec3(4, 0.5f, -2), Vec3(-4, 0, 0.5f), Vec3(0, 0, 4)}) {
    auto a = at(full, inside), b = at(half, inside);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(a[c], b[c], 12) << "the same colour at " << inside.x << ", " << inside.z;
  }
  int differ = 0;
  for (std::size_t i = 0; i < full.size(); ++i)
    differ += std::abs(full[i] - half[i]) > 40;
  EXPECT_LT(differ, static_cast<int>(full.size() / 3 / 20)) << "only edges differ";
  // The bar's top row is plain green and the row above it plain ground: no blur across it.
  for (int x : {0, 40, 80, 159}) {
    EXPECT_EQ(pixel(half, x, 81), pixel(full, x, 81));
    EXPECT_EQ(pixel(half, x, 81)[0], 0);
    EXPECT_GT(pixel(half, x, 80)[0], 60);
  }

  // Half scale again after a larger one draws into part of the larger target: the same
  // picture as before, to the last row and column.
  renderer.setQuality({0.75f, true, true});
  rt.frame(1.0f / 60);
  EXPECT_EQ(renderer.sceneWidth(), 120);
  renderer.setQuality({0.5f, true, true});
  rt.frame(1.0f / 60);
  EXPECT_EQ(window->readPixels(), half);

  renderer.setQuality({1.0f, false, true});
  rt.frame(1.0f / 60);
  auto plain = window->readPixels();
  EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
  auto open = at(plain, {0, 0, 4}), under = at(plain, {-4, 0, 0.5f});
  EXPECT_NEAR(under[0], open[0], 3) << "no shadow without the shadow map";
  EXPECT_LT(at(full, {-4, 0, 0.5f})[0], open[0] * 0.6) << "where there was one";
}

// The GPU's time for a frame arrives from its timer query a frame or more later, without
// the renderer waiting for it; off, there is none.
TEST_F(RendererTest, TimesFramesOnTheGpuWhenAsked) {
  ShadowScene scene;
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  renderer.setGpuTiming(false);
  rt.frame(1.0f / 60);
  EXPECT_FALSE(renderer.gpuSeconds()) << "a software rasteriser's frames are timed whole";
  renderer.setGpuTiming(true);
  for (int i = 0; i < 6 && !renderer.gpuSeconds(); ++i) {
    rt.frame(1.0f / 60);
    window->finish();
  }
  ASSERT_TRUE(renderer.gpuSeconds());
  EXPECT_GT(*renderer.gpuSeconds(), 0.0);
  EXPECT_LT(*renderer.gpuSeconds(), 5.0);
}

TEST_F(RendererTest, AMaterialsProceduralTextureGrainsItsColourAndAnUnknownOneIsPlain) {
  ShadowScene scene;
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  // Mid grey leaves room for the grain both to lighten and to darken; white would clip at 255.
  scene.ground->getComponent<MeshRenderer>()->material->color = {0.5f, 0.5f, 0.5f, 1};
  // Draws a frame with the named texture and returns how many shades one row of ground has and
  // their mean.
  auto spread = [&](const char* texture) {
    scene.ground->getComponent<MeshRenderer>()->material->texture = texture;
    rt.frame(1.0f / 60);
    auto rgb = window->readPixels();
    // For looking at the picture by eye. Every call writes to the same path.
    if (const char* out = std::getenv("APETRUCK_TEST_PNG")) writePng(out, 160, 90, rgb);
    std::set<int> shades;
    int sum = 0, n = 0;
    for (int x = 10; x < 150; ++x) {
      // Only the row is used. The camera looks straight down, so a row is a line of constant z,
      // and z = 4 is clear of both shadows.
      auto p = ShadowScene::onScreen(renderer.drawList().viewProjection, {0, 0, 4});
      int v = pixel(rgb, x, p[1])[0];
      shades.insert(v);
      sum += v;
      ++n;
    }
    return std::pair<std::size_t, int>{shades.size(), sum / n};
  };
  auto [plainShades, plainMean] = spread("");
  auto [grainShades, grainMean] = spread("grass");
  auto [unknownShades, unknownMean] = spread("no such texture");
  EXPECT_LE(plainShades, 2u) << "a plain colour is flat";
  EXPECT_GT(grainShades, 8u) << "grass has patches";
  EXPECT_NEAR(grainMean, plainMean, 20) << "around the material's own colour";
  // An unknown name must behave exactly like the plain baseline, in both spread and mean.
  EXPECT_EQ(unknownShades, plainShades);
  EXPECT_EQ(unknownMean, plainMean);
}

TEST(ProceduralTextureTest, NamedTexturesTileAroundMidGrey) {
  for (const char* name : {"asphalt", "grass", "concrete"}) {
    ProceduralTexture t = makeProceduralTexture(name);
    ASSERT_EQ(t.size, 128) << name;
    // Fatal, because the loops below index 128 rows of 128 texels directly.
    ASSERT_EQ(t.texels.size(), 128u * 128u) << name;
    double mean = 0, seam = 0, inside = 0;
    for (std::uint8_t v : t.texels)
      mean += v;
    mean /= static_cast<double>(t.texels.size());
    for (int y = 0; y < 128; ++y) {  // the wrap from the last column to the first
      auto at = [&](int x) { return static_cast<double>(t.texels[y * 128 + x]); };
      // Sums the step across the wrap over all rows, next to the step between two neighbouring
      // columns in the middle. The limit below allows 1.6 times the inner sum plus one level per
      // row.
      seam += std::abs(at(127) - at(0));
      inside += std::abs(at(64) - at(63));
    }
    EXPECT_NEAR(mean, 128, 16) << name;
    EXPECT_LT(seam, inside * 1.6 + 128) << name << ": no visible seam where tiles meet";
  }
  EXPECT_TRUE(makeProceduralTexture("marble").texels.empty());
}

TEST_F(RendererTest, NoCameraClearsToBlack) {
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  rt.frame(1.0f / 60);
  auto p = pixel(window->readPixels(), 80, 45);
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(p, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace ape::test
