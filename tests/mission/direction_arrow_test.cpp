// The route of direction points: handing out waypoints in order, reaching one by its
// trigger, the end of the route with and without a destination, and the level number.
#include <gtest/gtest.h>

#include "menu/ui_controller.h"
#include "mission/direction_arrow.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Tests the route logic on small routes built by hand, with waypoints as children of one list.
// build must run first, since it fills in the arrow, the points and the optional destination that
// the tests compare against. GetNextPoint without an argument walks the list in order, while the
// form that takes a hit transform carries on from the waypoint that was hit. The last test needs
// no route: it checks the static level number from the selected mode and level.
struct DirectionArrowTest : ::testing::Test {
  TestWorld world;
  DirectionArrow* arrow = nullptr;
  std::vector<GameObject*> points;
  GameObject* destination = nullptr;
  GameObject* next = nullptr;

  void build(int count, bool withDestination) {
    world.build([&] {
      GameObject* route = GameObject::create("Route");
      GameObject* list = GameObject::create("Points", route);
      for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::create("P" + std::to_string(i), list);
        // The tagged child lets a test report a hit on the trigger instead of on the waypoint
        // itself.
        GameObject::create("Trigger", p)->setTag("Direction");
        points.push_back(p);
      }
      next = GameObject::create("NextDirection");
      next->setActive(false);
      if (withDestination) destination = GameObject::create("Destination");
      arrow = &route->addComponent<DirectionArrow>();
      arrow->nextDirection = next;
      arrow->Destination = destination;
    });
  }
};

TEST_F(DirectionArrowTest, HandsOutWaypointsInOrderHidingThePassedOne) {
  build(3, true);
  EXPECT_EQ(DirectionArrow::instance.get(), arrow);
  EXPECT_EQ(arrow->GetNextPoint(), points[0]);
  EXPECT_EQ(arrow->GetNextPoint(), points[1]);
  EXPECT_FALSE(points[0]->activeSelf());
  EXPECT_EQ(arrow->GetNextPoint(), points[2]);
  EXPECT_FALSE(points[1]->activeSelf());
  EXPECT_EQ(arrow->GetNextPoint(), nullptr) << "the plain form ends without the destination";
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(DirectionArrowTest, ReachingAWaypointByItsTriggerResynchronises) {
  build(3, true);
  struct Case {
    int reached;
    bool childTrigger;
    // A function rather than an object, because the lambdas below capture nothing and pick the
    // waypoint or destination out of the fixture they are given.
    GameObject* (*expected)(DirectionArrowTest&);
    int counter;
  };
  // P1 reached first (by itself or by its child trigger): P2 next, counter 3; P2 with a
  // destination: the destination and nextDirection shown.
  auto p2 = [](DirectionArrowTest& t) { return t.points[2]; };
  auto dest = [](DirectionArrowTest& t) { return t.destination; };
  // Reaching index 1 hands out index 2 and leaves the counter one past it, at 3. Reaching index 2,
  // the last, hands out the destination and leaves 3 as well.
  for (Case c : {Case{1, false, p2, 3}, Case{1, true, p2, 3}, Case{2, false, dest, 3}}) {
    // An earlier case may have hidden this waypoint, as P1 is used twice, so it is shown again
    // first.
    points[static_cast<std::size_t>(c.reached)]->setActive(true);
    Transform& hit = c.childTrigger
                         ? *points[static_cast<std::size_t>(c.reached)]->transform().children()[0]
                         : points[static_cast<std::size_t>(c.reached)]->transform();
    EXPECT_EQ(arrow->GetNextPoint(hit), c.expected(*this)) << c.reached;
    EXPECT_FALSE(points[static_cast<std::size_t>(c.reached)]->activeSelf());
    EXPECT_EQ(arrow->currentPointNumber, c.counter);
  }
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(points[0]->activeSelf()) << "a skipped waypoint stays visible";
}

TEST_F(DirectionArrowTest, NoWaypointsEndsAtOnce) {
  build(0, false);
  EXPECT_EQ(arrow->GetNextPoint(), nullptr);
  EXPECT_TRUE(next->activeSelf());
  GameObject* stray = GameObject::create("Stray");
  // A hit on an object outside the route must be tolerated and give no point.
  EXPECT_EQ(arrow->GetNextPoint(stray->transform()), nullptr);
}

TEST(DirectionArrowLevelNumberTest, CountsOverAllModes) {
  struct Case {
    int mode, level, number;
  };
  // The number counts from 0 with ten levels to a mode: mode 2, level 3 gives 10 + 2 = 12, and
  // mode 3, level 10 gives 20 + 9 = 29. Mode 4 lies outside the three modes and gives -1.
  for (Case c : {Case{1, 1, 0}, Case{2, 3, 12}, Case{3, 10, 29}, Case{4, 1, -1}}) {
    UIController::SelectedMissionMode = c.mode;
    UIController::SelectedLevel = c.level;
    EXPECT_EQ(DirectionArrow::GetLEvelNumber(), c.number) << c.mode << ":" << c.level;
  }
  // The selection is static, so it goes back to the first level for the tests that follow.
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
}

}  // namespace
}  // namespace ape::test
