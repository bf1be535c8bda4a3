// The minimap: its view follows the truck and stops at the world's edge, places are cut
// to the map or pulled onto its edge; in the gameplay scene it stays clear of every other
// HUD element on every aspect ratio, and shows the truck along its heading, the way to
// the active task's marker and that marker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu/ui_controller.h"
#include "mission/direction_arrow.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_output.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/gameplay_scene.h"
#include "scenes/minimap.h"
#include "scenes/minimap_view.h"
#include "shell/sound_controller.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

TEST(MinimapViewTest, FollowsTheTruckUpToTheWorldsEdgeAndCutsWhatLiesBeyond) {
  // A 200 x 400 m world on a 100 x 100 map showing 100 m across: 1 unit a metre.
  MinimapView view({-100, -100}, {100, 300}, {100, 100}, 100);
  EXPECT_FLOAT_EQ(view.unitsPerMetre(), 1.0f);
  struct Case {
    Vec2 truck, centre;
  } follows[] = {
      {{0, 0}, {0, 0}},          // in the middle: centred on the truck
      {{-95, 290}, {-50, 250}},  // in a corner: the view stops at both edges
      {{80, -300}, {50, -50}},   // beyond the world: still at its edge
  };
  for (const Case& c : follows) {
    view.follow(c.truck);
    EXPECT_FLOAT_EQ(view.centre().x, c.centre.x) << c.truck.x << ", " << c.truck.y;
    EXPECT_FLOAT_EQ(view.centre().y, c.centre.y) << c.truck.x << ", " << c.truck.y;
  }
  // Seen from above with +Z up and +X to the right, as the driving camera shows them.
  view.follow({0, 0});
  EXPECT_EQ(view.toMap({10, 20}), Vec2(10, 20));
  // A world smaller than the view stays in its middle, whatever the truck does.
  MinimapView whole({-20, -20}, {20, 60}, {100, 100}, 100);
  whole.follow({15, 55});
  EXPECT_EQ(whole.centre(), Vec2(0, 20));

  // The map spans -50..50 on both axes.
  Vec2 a{0, 0}, b{100, 0};
  ASSERT_TRUE(view.clipSegment(a, b, 5));
  EXPECT_EQ(a, Vec2(0, 0));
  EXPECT_EQ(b, Vec2(45, 0));
  Vec2 c{60, -70}, d{60, 70};
  EXPECT_FALSE(view.clipSegment(c, d, 0)) << "a segment wholly beside the map";
  Vec2 lo{-80, 10}, hi{-20, 90};
  ASSERT_TRUE(view.clipRect(lo, hi));
  EXPECT_EQ(lo, Vec2(-50, 10));
  EXPECT_EQ(hi, Vec2(-20, 50));
  EXPECT_EQ(view.clampToEdge({200, 100}, 10), Vec2(40, 20));
  EXPECT_EQ(view.clampToEdge({10, 10}, 10), Vec2(10, 10));
}

struct MinimapSceneTest : ::testing::Test {
  TestWorld world;
  GamePlayScene scene;

  // As in a window: the map is laid out only where a renderer draws the frames.
  MinimapSceneTest() {
    resetRunState();
    RenderOutput::markDrawn(world.runtime());
  }
  void load(int mode, int level) {
    UIController::SelectedMissionMode = mode;
    UIController::SelectedLevel = level;
    world.prefs().setInt("VideoPlayCounter", 1);
    world.prefs().setInt("ControlsPopUpOnceShow", 1);
    world.build([&] { scene = buildGamePlayScene(); });
    world.frame();
  }
  ~MinimapSceneTest() override {
    resetRunState();
    Canvas::setScreenSize(1920, 1080);
  }
  GameObject& map() { return *GameObject::find("Minimap"); }
  // The map point of a piece of the minimap.
  Vec2 at(const char* name) {
    Transform* t = map().transform().find(name);
    EXPECT_NE(t, nullptr) << name;
    return t != nullptr ? Vec2(t->localPosition()) : Vec2(0.0f);
  }
  bool shown(const char* name) {
    Transform* t = map().transform().find(name);
    return t != nullptr && t->gameObject().activeSelf();
  }
};

bool overlaps(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void collect(GameObject& o, std::vector<GameObject*>& out) {
  if (o.name() == "Minimap") return;
  if (o.getComponent<RectTransform>() != nullptr &&
      (o.getComponent<Image>() != nullptr || o.getComponent<Text>() != nullptr))
    out.push_back(&o);
  for (Transform* c : o.transform().children())
    collect(c->gameObject(), out);
}

TEST_F(MinimapSceneTest, StaysClearOfTheOtherHudElementsOnEveryAspectRatio) {
  load(1, 1);
  ASSERT_NE(GameObject::find("Minimap"), nullptr);
  // Every element of the driving HUD and the in-level interface, shown now or later, but
  // the screen-wide capture fill (it covers everything on purpose).
  std::vector<GameObject*> elements;
  for (const char* canvas : {"HUD", "InLevelUI"})
    collect(*GameObject::find(canvas), elements);
  ASSERT_GT(elements.size(), 20u);
  struct Size {
    int width, height;
  };
  for (Size size : {Size{1024, 768}, Size{1920, 1080}, Size{2340, 1080}, Size{2520, 1080},
                    Size{1080, 2340}, Size{768, 1024}}) {
    Canvas::setScreenSize(size.width, size.height);
    std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
    Vec2 canvas = Canvas::logicalSize();
    UiRect m = map().getComponent<RectTransform>()->rect();
    EXPECT_GE(m.x, 0.0f) << where;
    EXPECT_LE(m.x + m.width, canvas.x) << where;
    EXPECT_GE(m.y, 0.0f) << where;
    EXPECT_LE(m.y + m.height, canvas.y) << where;
    for (GameObject* o : elements) {
      if (o->name() == "CaptureFill" || o->name() == "Fader") continue;
      UiRect r = o->getComponent<RectTransform>()->rect();
      EXPECT_FALSE(overlaps(m, r)) << o->name() << " under the minimap at " << where;
    }
  }
}

// Headless, nothing draws the map: its pieces stay as built (hidden) until a renderer does.
TEST(MinimapHeadlessTest, IsNotLaidOutUntilSomethingDrawsIt) {
  resetRunState();
  TestWorld world;
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
  world.prefs().setInt("VideoPlayCounter", 1);
  world.prefs().setInt("ControlsPopUpOnceShow", 1);
  GamePlayScene scene;
  world.build([&] { scene = buildGamePlayScene(); });
  world.frames(30);
  Transform* truck = GameObject::find("Minimap")->transform().find("Truck");
  ASSERT_NE(truck, nullptr);
  EXPECT_FALSE(truck->gameObject().activeSelf());
  RenderOutput::markDrawn(world.runtime());
  world.frame();
  EXPECT_TRUE(truck->gameObject().activeSelf()) << "laid out on the first drawn frame";
  resetRunState();
}

TEST_F(MinimapSceneTest, ShowsTheTruckAlongItsHeadingAndTheWayToTheTask) {
  // Level 1:1 starts at (0, -20) facing +Z; its first task's marker is at (0, 80).
  load(1, 1);
  PlayerController& player = *findObjectOfType<PlayerController>();
  Rigidbody& body = *player.getComponent<Rigidbody>();
  auto put = [&](Vec3 p, float yaw) {
    body.setKinematic(true);
    player.transform().setPositionAndRotation(p, math::fromEuler(0, yaw, 0));
    world.frames(20);  // past a look-up of the way
  };
  put({0, 1.2f, -20}, 0);
  ASSERT_TRUE(shown("Truck"));
  ASSERT_TRUE(shown("Target"));
  Vec2 truck = at("Truck"), target = at("Target");
  EXPECT_NEAR(truck.x, target.x, 0.5f) << "the marker lies straight ahead";
  EXPECT_GT(target.y, truck.y) << "ahead is up the map";
  Vec2 noseOffset = at("TruckNose") - truck;
  EXPECT_GT(noseOffset.y, 0.0f) << "the truck points up the map";
  EXPECT_TRUE(shown("Route")) << "the way to the marker is drawn";

  // Turned to face +X, the truck points to the map's right; moved 30 m along +X, it sits
  // right of the marker.
  put({30, 1.2f, -20}, 90);
  truck = at("Truck");
  target = at("Target");
  noseOffset = at("TruckNose") - truck;
  EXPECT_GT(noseOffset.x, 0.0f);
  EXPECT_NEAR(noseOffset.y, 0.0f, 0.5f);
  EXPECT_GT(truck.x, target.x + 10.0f);
}

TEST_F(MinimapSceneTest, OnceTheTaskIsDoneTheWayRunsOnThroughTheRouteToTheDestination) {
  load(1, 1);
  auto count = [&](const char* name) {
    int n = 0;
    for (Transform* t : map().transform().children())
      n += t->gameObject().name() == name && t->gameObject().activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("Point"), 3) << "the level's three direction points";
  // The task is done and the truck has been handed the route's first two points: the
  // first is behind it, and the destination is not shown yet.
  GameObject::findWithTag("TargetTask")->setActive(false);
  ASSERT_TRUE(DirectionArrow::instance);
  DirectionArrow::instance->GetNextPoint();
  DirectionArrow::instance->GetNextPoint();
  world.frames(20);
  EXPECT_EQ(count("Point"), 2);
  EXPECT_FALSE(shown("Target")) << "no target while the destination is hidden";
  EXPECT_TRUE(shown("Route"));
  // Shown, the destination at (80, 160) is the target, right of and above the truck.
  scene.levelManager->currlevel->FinalDestinationPanel->setActive(true);
  world.frames(20);
  ASSERT_TRUE(shown("Target"));
  EXPECT_GT(at("Target").x, at("Truck").x + 20.0f);
  EXPECT_GT(at("Target").y, at("Truck").y + 20.0f);
}

TEST_F(MinimapSceneTest, AKidnappingLevelShowsThePeopleToCatch) {
  load(1, 4);
  world.frames(20);
  int people = 0;
  for (Transform* t : map().transform().children()) {
    if (t->gameObject().name() == "Person" && t->gameObject().activeSelf()) ++people;
  }
  EXPECT_GE(people, 3) << "the level's civilians near the truck are on the map";
  EXPECT_LE(people, static_cast<int>(GameObject::findGameObjectsWithTag("Human").size()));
}

}  // namespace
}  // namespace ape::test
