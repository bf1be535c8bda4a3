// The road graph: streets joined where they meet, ways along them, places off the road
// or on a street no other reaches refused; and every one of the thirty levels can be
// driven by road from its start to each direction point and each place of its tasks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenes/content.h"
#include "scenes/level_data.h"
#include "scenes/town_road_graph.h"

namespace ape::test {
namespace {

TownData shippedTown() {
  TownData town;
  auto e = loadTown(Content::file("town.json"), town);
  EXPECT_FALSE(e.has_value()) << e->text();
  return town;
}

// Junctions by name and streets between them, as a town file has them.
TownData townOf(std::vector<TownJunction> junctions,
                std::vector<std::pair<std::string, std::string>> streets) {
  TownData town;
  town.junctions = std::move(junctions);
  auto index = [&](const std::string& name) {
    for (std::size_t i = 0; i < town.junctions.size(); ++i) {
      if (town.junctions[i].name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no junction " << name;
    return 0;
  };
  for (const auto& [a, b] : streets)
    town.streets.push_back({index(a), index(b)});
  return town;
}

TEST(TownRoadGraphTest, WaysRunAlongTheStreetsAndStopWhereTheRoadsDoNotMeet) {
  // An L of two streets A-B-C, a street D-E that ends on the middle of A-B without a
  // named junction there, and a street F-G standing apart.
  TownData town = townOf({{"A", {0, 0}},
                          {"B", {100, 0}},
                          {"C", {100, 100}},
                          {"D", {50, 60}},
                          {"E", {50, 3}},
                          {"F", {300, 0}},
                          {"G", {300, 100}}},
                         {{"A", "B"}, {"B", "C"}, {"D", "E"}, {"F", "G"}});
  TownRoadGraph graph(town);
  const float half = town.roadWidth * 0.5f;
  struct Case {
    const char* what;
    Vec2 from, to;
    bool connected;
    float length;  // along the way, when connected
  } cases[] = {
      {"round the corner", {10, 0}, {100, 90}, true, 180},
      {"from a lane of the road, off the centre line", {10, 4}, {90, -4}, true, 88},
      {"through the unnamed T", {50, 50}, {0, 0}, true, 50 + 50},
      {"to a street no other reaches", {10, 0}, {300, 50}, false, 0},
      {"to a place beside the road", {10, 0}, {80, 30}, false, 0},
  };
  for (const Case& c : cases) {
    std::optional<TownRoadGraph::Way> way = graph.way(c.from, c.to, half);
    ASSERT_EQ(way.has_value(), c.connected) << c.what;
    EXPECT_EQ(graph.connected(c.from, c.to, half), c.connected) << c.what;
    if (!way) continue;
    EXPECT_NEAR(way->length, c.length, 0.5f) << c.what;
    EXPECT_EQ(way->points.front(), c.from) << c.what;
    EXPECT_EQ(way->points.back(), c.to) << c.what;
    // Between the two ends the way keeps to the centre lines.
    for (std::size_t k = 1; k + 1 < way->points.size(); ++k)
      EXPECT_LT(graph.attach(way->points[k])->distance, 0.01f) << c.what << ", point " << k;
  }
  // The unnamed T is a node of the network; the far street is a part of its own.
  EXPECT_TRUE(graph.attach({50, 0}, 0.01f).has_value());
  auto farPart = graph.attach({300, 50});
  auto nearPart = graph.attach({100, 50});
  ASSERT_TRUE(farPart && nearPart);
  auto partOf = [&](const TownRoadGraph::Attachment& a) {
    return graph.componentOf(graph.edges()[static_cast<std::size_t>(a.edge)].from);
  };
  EXPECT_NE(partOf(*farPart), partOf(*nearPart));
  EXPECT_FALSE(TownRoadGraph(TownData{}).attach({0, 0}).has_value());
}

// Kinds of level object that stand on the road, where the truck must get to. Civilians
// walk the pavements, so theirs counts as their street's.
const std::set<std::string>& placeKinds() {
  static const std::set<std::string> kinds = {"paintRing",
                                              "lifterRing",
                                              "oilRing",
                                              "paintGate",
                                              "washGate",
                                              "dropOffCircle",
                                              "targetMarker",
                                              "greenRing",
                                              "star",
                                              "finalDestination",
                                              "finalDestinationLast",
                                              "civilian"};
  return kinds;
}

TEST(TownRoadGraphTest, EveryLevelsRouteAndTasksAreReachedByRoadFromItsStart) {
  TownData town = shippedTown();
  TownRoadGraph graph(town);
  LevelSet set = loadLevels(Content::file("levels"));
  for (const DataFileError& e : set.faults)
    ADD_FAILURE() << e.text();
  std::set<std::string> seen;
  // A place counts as on the road within half a road's width of a centre line.
  const float half = town.roadWidth * 0.5f;
  for (const LevelData& level : set.levels) {
    std::string name = std::to_string(level.mode) + ":" + std::to_string(level.level);
    seen.insert(name);
    Vec2 start{level.start.x, level.start.z};
    ASSERT_TRUE(graph.attach(start, half).has_value()) << name << ": the start is off the road";
    auto reach = [&](const Vec3& at, const std::string& what, float offRoad) {
      EXPECT_TRUE(graph.connected(start, {at.x, at.z}, offRoad))
          << name << ": no road from the start to " << what << " at " << at.x << ", " << at.z;
    };
    auto reachPlace = [&](const LevelObjectData& o, const std::string& what) {
      if (!placeKinds().contains(o.kind)) return;
      reach(o.at, what, o.kind == "civilian" ? half + town.pavement : half);
    };
    for (std::size_t i = 0; i < level.route.size(); ++i)
      reach(level.route[i], "direction point " + std::to_string(i), half);
    for (std::size_t t = 0; t < level.tasks.size(); ++t) {
      for (const LevelObjectData& o : level.tasks[t].objects)
        reachPlace(o, "task " + std::to_string(t) + "'s " + o.kind);
    }
    for (const LevelObjectData& o : level.objects)
      reachPlace(o, o.kind);
  }
  std::set<std::string> all;
  for (int mode = 1; mode <= 3; ++mode) {
    for (int l = 1; l <= 10; ++l)
      all.insert(std::to_string(mode) + ":" + std::to_string(l));
  }
  EXPECT_EQ(seen, all) << "every one of the thirty levels is checked";
}

}  // namespace
}  // namespace ape::test
