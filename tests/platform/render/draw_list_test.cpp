// What a frame draws, read from the draw list without a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/particle_simulation.h"

namespace ape::test {
namespace {

// One step of a 60 Hz clock. The particle tests convert frame counts to seconds with it: 30 frames
// are 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// Runs an action from inside the frame's Update, once.
class MidFrame : public Behaviour {
 public:
  std::function<void()> action;
  void Update() override {
    // The action is taken out of the member before it is called, so later frames find it empty and
    // the callable stays alive in the temporary while it runs.
    if (action) std::exchange(action, nullptr)();
  }
};

struct DrawListTest : ::testing::Test {
  Runtime rt;
  DrawList list;
  MeshRef box = Mesh::box({1, 1, 1});

  DrawListTest() {
    GameObject* cam = GameObject::create("camera");
    cam->addComponent<Camera>();  // at the origin, looking along +Z
  }

  // The boxes share one unit mesh, but each gets a material from its own makeMaterial call. Tests
  // rely on that when they change underlay or castsShadows on a single box. An alpha below 1 in
  // the colour sends the box to the transparent list.
  GameObject* boxAt(Vec3 at, Color color = Color::white()) {
    GameObject* o = GameObject::create("box");
    o->addComponent<MeshFilter>(box);
    o->addComponent<MeshRenderer>().material = makeMaterial("m", color);
    o->transform().setPosition(at);
    return o;
  }

  // Runs the frame before building, so the list reflects the state the frame leaves behind. The
  // list stays in the fixture, and tests that need more than the count look into it afterwards.
  std::size_t drawnAfterFrame() {
    rt.frame(kFrame);
    list.build(rt, 16.0f / 9.0f);
    return list.size();
  }
};

TEST_F(DrawListTest, ARendererChangedMidFrameIsDrawnExactlyWhenActive) {
  struct Case {
    std::string what;
    std::function<void(GameObject*&)> act;  // on the box, from inside Update
    std::size_t drawn;
  };
  // Each count includes the original box: 0 means it vanished, 1 that it survived alone, 2 that
  // the new box joined it within the same frame.
  std::vector<Case> cases = {
      {"disabled", [](GameObject*& o) { o->getComponent<MeshRenderer>()->setEnabled(false); }, 0},
      {"deactivated", [](GameObject*& o) { o->setActive(false); }, 0},
      {"destroyed", [](GameObject*& o) { destroy(o); }, 0},
      {"destroyed with its renderer only",
       [](GameObject*& o) { destroy(o->getComponent<MeshRenderer>()); }, 0},
      {"disabled then enabled again",
       [](GameObject*& o) {
         auto* r = o->getComponent<MeshRenderer>();
         r->setEnabled(false);
         r->setEnabled(true);
       },
       1},
      {"a second one created",
       [this](GameObject*&) {
         boxAt({1, 0, 6});
       },
       2},
      {"created and destroyed in the same frame",
       [this](GameObject*&) {
         destroy(boxAt({1, 0, 6}));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new runtime per case keeps objects of earlier cases out of the count. The camera and box
    // created next must belong to it, or the first build would not find exactly one mesh.
    Runtime fresh;
    GameObject::create("camera")->addComponent<Camera>();
    GameObject* o = boxAt({0, 0, 5});
    fresh.frame(kFrame);
    list.build(fresh, 1.0f);
    // Proves the box was already being drawn, so a later 0 means it was removed and not that it
    // never got in.
    EXPECT_EQ(list.size(), 1u);
    auto& hook = GameObject::create("hook")->addComponent<MidFrame>();
    // Capturing by reference is fine here because the action runs in the very next frame, while c
    // and o are still in scope.
    hook.action = [&] { c.act(o); };
    fresh.frame(kFrame);
    list.build(fresh, 1.0f);
    EXPECT_EQ(list.size(), c.drawn);
    // The action is used up by now, so this frame changes nothing itself; it catches a removal or
    // addition that only held for one build.
    fresh.frame(kFrame);
    list.build(fresh, 1.0f);
    EXPECT_EQ(list.size(), c.drawn) << "and the frame after";
  }
}

TEST_F(DrawListTest, ADisabledRendererComesBackWhenReEnabled) {
  GameObject* o = boxAt({0, 0, 5});
  // Deactivated before any frame has run, so the renderer first has to stay out of the list and
  // then enter it on activation.
  o->setActive(false);
  EXPECT_EQ(drawnAfterFrame(), 0u);
  o->setActive(true);
  EXPECT_EQ(drawnAfterFrame(), 1u);
}

TEST_F(DrawListTest, OpaqueNearestFirstUnderlaysLastTransparentFarthestFirstAndOutOfViewCulled) {
  auto underlay = [](GameObject* o) {
    o->getComponent<MeshRenderer>()->material->underlay = true;
    return o;
  };
  // Depths are deliberately out of creation order, so only real sorting gives the expected lists.
  // The near underlay at z = 3 is closer than any other box in view, yet must follow the opaque
  // box at z = 40.
  GameObject* groundFar = underlay(boxAt({0, -1, 30}));
  GameObject* far = boxAt({0, 0, 40});
  GameObject* groundNear = underlay(boxAt({0, -1, 3}));
  GameObject* near = boxAt({0, 0, 4});
  GameObject* mid = boxAt({0, 0, 15});
  boxAt({0, 0, -10});  // behind the camera
  GameObject* glassFar = boxAt({1, 0, 30}, Color{1, 1, 1, 0.5f});
  GameObject* glassNear = boxAt({1, 0, 8}, Color{1, 1, 1, 0.5f});
  drawnAfterFrame();
  std::vector<GameObject*> opaque;
  for (const DrawItem& item : list.opaque)
    opaque.push_back(&item.renderer->gameObject());
  EXPECT_EQ(opaque, (std::vector<GameObject*>{near, mid, far, groundNear, groundFar}));
  ASSERT_EQ(list.transparent.size(), 2u);
  EXPECT_EQ(&list.transparent[0].renderer->gameObject(), glassFar);
  EXPECT_EQ(&list.transparent[1].renderer->gameObject(), glassNear);
  // The eight boxes add up: five opaque, two transparent and the one behind the camera.
  EXPECT_EQ(list.culled, 1);
}

TEST_F(DrawListTest, AMovedMeshIsDrawnWhereItIsNow) {
  GameObject* o = boxAt({0, 0, 5});
  drawnAfterFrame();
  o->transform().setPosition({0, 0, -5});  // behind the camera now
  EXPECT_EQ(drawnAfterFrame(), 0u);
  GameObject* parent = GameObject::create("parent");
  // With a zero local position the box sits wherever its parent is. Only the parent is moved
  // afterwards, so the box must pick up z = 9 through the hierarchy.
  o->transform().setParent(&parent->transform(), false);
  o->transform().setLocalPosition({0, 0, 0});
  parent->transform().setPosition({0, 0, 9});
  EXPECT_EQ(drawnAfterFrame(), 1u);
  // The matrix is indexed by column, then row: column 3 holds the translation and row 2 is its z.
  EXPECT_FLOAT_EQ((*list.opaque[0].model)[3][2], 9.0f);
}

TEST_F(DrawListTest, OnlyMeshesALitPointLightReachesTakeThePointLightPath) {
  GameObject* lamp = GameObject::create("lamp");
  auto& l = lamp->addComponent<Light>();
  l.type = Light::Type::Point;
  // From z = 5 the lamp reaches z = 8. The unit box at z = 6 starts 0.5 away, the one at z = 30
  // starts 24.5 away. Nearest-first order makes them opaque[0] and opaque[1].
  l.range = 3;
  lamp->transform().setPosition({0, 0, 5});
  boxAt({0, 0, 6});
  boxAt({0, 0, 30});
  drawnAfterFrame();
  ASSERT_EQ(list.pointLights.size(), 1u);
  EXPECT_TRUE(list.opaque[0].pointLit);
  EXPECT_FALSE(list.opaque[1].pointLit);
  l.intensity = 0;  // a dark lamp
  drawnAfterFrame();
  EXPECT_TRUE(list.pointLights.empty());
  EXPECT_FALSE(list.opaque[0].pointLit);
}

TEST_F(DrawListTest, TheSunsShadowMapTakesOpaqueCastersAroundTheViewInViewOrNot) {
  boxAt({0, 0, 5});
  GameObject* behind = boxAt({0, 0, -6});  // out of view, yet its shadow may reach the view
  boxAt({0, 0, 200});                      // in view, far beyond the shadow map
  boxAt({2, 0, 6}, Color{1, 1, 1, 0.5f});  // see-through: casts nothing
  boxAt({-2, 0, 6})->getComponent<MeshRenderer>()->material->castsShadows = false;
  GameObject* ground = GameObject::create("ground");
  ground->addComponent<MeshFilter>(Mesh::plane(40, 40));
  ground->addComponent<MeshRenderer>().material = makeMaterial("g");
  ground->transform().setPosition({0, -1, 10});
  drawnAfterFrame();
  EXPECT_FALSE(list.shadows) << "no sun, no shadows";
  EXPECT_TRUE(list.shadowCasters.empty());

  GameObject* sun = GameObject::create("sun");
  // The type is left at its default, which serves as the sun; the point light test has to set its
  // type explicitly.
  sun->addComponent<Light>();
  sun->transform().setEulerAngles({60, 30, 0});
  drawnAfterFrame();
  ASSERT_TRUE(list.shadows);
  ASSERT_EQ(list.shadowCasters.size(), 2u) << "the near box and the one behind the camera";
  EXPECT_EQ(&list.shadowCasters[1].renderer->gameObject(), behind);
  // The near box, the one at z = 200, the one with casting turned off and the ground. The glass is
  // in the transparent list and the box behind is culled.
  EXPECT_EQ(list.opaque.size(), 4u) << "the view itself is unchanged";
  for (const DrawItem& item : list.opaque) {
    bool beyond = item.renderer->transform().position().z > 100;
    EXPECT_EQ(item.shadowed, !beyond) << "only meshes reaching into the map read it";
  }
  // The map looks down the sun: a point of the near box maps inside it.
  Vec4 c = list.shadowViewProjection * Vec4(0, 0, 5, 1);
  // Clip coordinates are compared without dividing by w, which suits a projection that keeps w at
  // 1, as an orthographic one does.
  EXPECT_LT(std::abs(c.x), 1.0f);
  EXPECT_LT(std::abs(c.y), 1.0f);
  EXPECT_LT(std::abs(c.z), 1.0f);
  Vec4 far = list.shadowViewProjection * Vec4(0, 0, 200, 1);
  // Being outside on one sideways axis is enough to miss the map, so depth is not checked.
  EXPECT_GT(std::max(std::abs(far.x), std::abs(far.y)), 1.0f);
}

TEST(ParticleSimulationTest, EmittersAreSimulatedWithoutAWindowAndStopWhenDisabled) {
  Runtime rt;
  GameObject* dust = GameObject::create("dust");
  auto& e = dust->addComponent<ParticleEmitter>();
  e.rate = 60;
  for (int i = 0; i < 30; ++i)
    rt.frame(kFrame);
  ParticleSimulation& sim = ParticleSimulation::of(rt);
  // At 60 a second, half a second spawns about 30; the low bound leaves room for some having died.
  EXPECT_GT(sim.particleCount(), 10u);
  e.setEnabled(false);
  rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), 0u);
  e.setEnabled(true);
  // Enabled again but not emitting, so any particle counted below would be a leftover from before
  // the disabling.
  e.emitting = false;
  for (int i = 0; i < 30; ++i)
    rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), 0u) << "not emitting spawns nothing";
}

TEST(ParticleSimulationTest, ABurstSpawnsAtOnceFliesOutAndFallsUnderGravity) {
  Runtime rt;
  GameObject* sparks = GameObject::create("sparks");
  sparks->transform().setPosition({0, 2, 0});
  auto& e = sparks->addComponent<ParticleEmitter>();
  e.emitting = false;
  e.startVelocity = {6, 3, 0};
  e.velocitySpread = {1, 1, 1};
  e.gravity = 9.81f;
  e.lifetime = 0.6f;
  ParticleSimulation& sim = ParticleSimulation::of(rt);
  rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), 0u) << "a stopped emitter emits nothing by itself";
  e.emit(12);
  rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), 12u) << "the whole burst, in one step";
  // Comes on top of the 12 still alive, so the cap applies to the emitter's total and not to a
  // single burst.
  e.emit(1000);
  rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), ParticleSimulation::kMaxParticlesPerEmitter) << "capped";
  for (int i = 0; i < 20; ++i)
    rt.frame(kFrame);
  // A third of a second on: out along +x at about 6 m/s, and falling again (3 m/s up
  // lost to gravity in 0.31 s).
  sim.forEachStream([](const ParticleSimulation::Stream& s) {
    // A failed ASSERT returns from this lambda only; the test itself carries on after
    // forEachStream.
    ASSERT_FALSE(s.alive.empty());
    for (const ParticleSimulation::Particle& p : s.alive) {
      // Nominally 6 m/s * 20/60 s = 2 m, and 3 - 9.81 * 0.333 = -0.27 m/s upwards. Both bounds
      // leave room for the velocity spread.
      EXPECT_GT(p.position.x, 1.2f);
      EXPECT_LT(p.velocity.y, 0.5f);
    }
  });
  // One more second outlasts the 0.6 s lifetime, and with emitting off nothing replaces the dead.
  for (int i = 0; i < 60; ++i)
    rt.frame(kFrame);
  EXPECT_EQ(sim.particleCount(), 0u) << "every spark dies within its life";
}

}  // namespace
}  // namespace ape::test
