#include "app/autopilot_roads.h"

#include <gtest/gtest.h>

namespace ape {
namespace {

// Four junctions round one block: A(0,0) B(40,0) C(40,40) D(0,40), the block between.
AutopilotRoads square() {
  TownData town;
  town.junctions = {{"A", {0, 0}}, {"B", {40, 0}}, {"C", {40, 40}}, {"D", {0, 40}}};
  town.streets = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  TownArea block;
  block.min = {8, 8};
  block.max = {32, 32};
  block.kind = "houses";
  town.blocks = {block};
  return AutopilotRoads(town);
}

TEST(AutopilotRoads, StraightWhenNothingStandsBetween) {
  AutopilotRoads roads = square();
  Vec3 to{40, 0, 4};
  EXPECT_EQ(roads.nextPoint({0, 0, 4}, to), to);
  EXPECT_FALSE(roads.blocked({0, 0, 4}, to));
}

TEST(AutopilotRoads, RoundTheBlockByTheJunctions) {
  AutopilotRoads roads = square();
  // From just past A to the far corner: the block is in the way; B and D are as short,
  // and either one is a street corner next to the truck.
  Vec3 from{2, 0, 2}, to{38, 0, 38};
  ASSERT_TRUE(roads.blocked(from, to));
  Vec3 next = roads.nextPoint(from, to);
  EXPECT_TRUE(next == Vec3(40, 0, 0) || next == Vec3(0, 0, 40)) << next.x << "," << next.z;
  // Standing on B, the way goes on to C (then the target is in sight).
  Vec3 onB{40, 0, 3};
  Vec3 target{20, 0, 38};
  ASSERT_TRUE(roads.blocked(onB, target));
  EXPECT_EQ(roads.nextPoint(onB, target), Vec3(40, 0, 40));
}

TEST(AutopilotRoads, OnRoadKeepsAMarginInsideTheKerbs) {
  AutopilotRoads roads = square();  // 12 m wide roads: kerbs 6 m either side of a street
  struct Case {
    Vec3 p;
    bool on;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},       // a junction
      {{-4.9f, 0, 0}, true},   // inside the junction, a metre from its edge
      {{20, 0, 0}, true},      // a street's centre line
      {{20, 0, 4.9f}, true},   // a metre inside its kerb
      {{20, 0, 5.5f}, false},  // half a metre from it
      {{20, 0, 7}, false},     // the pavement
      {{20, 0, 20}, false},    // the block
      {{60, 0, 0}, false},     // past the street's end
  };
  for (const Case& c : cases)
    EXPECT_EQ(roads.onRoad(c.p, 1.0f), c.on) << c.p.x << "," << c.p.z;
}

}  // namespace
}  // namespace ape
