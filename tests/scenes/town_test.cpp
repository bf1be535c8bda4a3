// The town: the shipped description is sound and agrees with the levels (every place a
// truck must reach lies on a street), faulty descriptions are refused with the place of
// the fault, each mode dresses the same solid town its own way, the built town draws in few
// meshes and stands on colliders, and a truck that leaves the world is set back on a road.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "mission/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/content.h"
#include "scenes/level_data.h"
#include "scenes/scene_kit.h"
#include "scenes/town_builder.h"
#include "scenes/truck_builder.h"
#include "tests/support/test_world.h"
#include "vehicle/fall_recovery.h"

namespace ape::test {
namespace {

// A failed load is reported without ending the test, because EXPECT does not return; the caller
// then goes on with the town as loadTown left it. Tests that need streets or modes assert them
// before relying on them.
TownData shippedTown() {
  TownData town;
  auto e = loadTown(Content::file("town.json"), town);
  EXPECT_FALSE(e.has_value()) << e->text();
  return town;
}

// Distance on the ground plane from `p` to the nearest street centre line.
float offRoad(const TownData& town, Vec3 p) {
  // The large start value is what a town without streets returns. It fails upper limits on the
  // distance but passes lower ones, such as the parked car check, so a caller has to know there
  // are streets.
  float best = 1e9f;
  for (const TownStreet& s : town.streets) {
    Vec2 a = town.junctionAt(s.from), b = town.junctionAt(s.to), q{p.x, p.z};
    Vec2 ab = b - a;
    // Projects q on the street's line and clamps to the stretch between its junctions, so past an
    // end the distance is to the junction itself. For a street from (0, 0) to (0, 50) and q at (3,
    // 60), 3000 / 2500 = 1.2 becomes 1, and the distance is about 10.4, not 3. The two junctions
    // must lie apart, since the squared length divides.
    float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

TEST(TownTest, EveryPlaceALevelDrivesToLiesOnAStreet) {
  TownData town = shippedTown();
  // With no streets or no levels the loops below would have little or nothing to check, so both
  // lists must hold something first.
  ASSERT_FALSE(town.streets.empty());
  LevelSet set = loadLevels(Content::file("levels"));
  ASSERT_FALSE(set.levels.empty());
  // Object kinds outside this set are not checked at all. A new kind that the truck must drive to
  // has to be added here to be covered.
  const std::set<std::string> onRoad = {
      "paintRing",        "lifterRing",           "oilRing",   "paintGate", "washGate",
      "dropOffCircle",    "targetMarker",         "greenRing", "star",      "obstacle",
      "finalDestination", "finalDestinationLast", "civilian"};
  float half = town.roadWidth * 0.5f;
  // A parked car's y is the world's z. Its middle must stand at least 0.9 beyond the pavement's
  // outer edge, measured from every street and not just the one it belongs to, because offRoad
  // takes the nearest.
  for (const TownParkedCar& car : town.parkedCars) {
    EXPECT_GE(offRoad(town, {car.at.x, 0, car.at.y}), half + town.pavement + 0.9f)
        << "a parked car off the street and pavement at " << car.at.x << ", " << car.at.y;
  }
  for (const LevelData& level : set.levels) {
    std::string name = std::to_string(level.mode) + ":" + std::to_string(level.level);
    // The start is held 1.5 further in from the road's edge than route points are, which leaves
    // room for the truck's width around its middle.
    EXPECT_LE(offRoad(town, level.start), half - 1.5f) << name << " start";
    for (const Vec3& p : level.route)
      EXPECT_LE(offRoad(town, p), half) << name << " route point";
    // Works on a copy, so the objects of the tasks can be joined to the level's own and all of
    // them pass the same check.
    std::vector<LevelObjectData> objects = level.objects;
    for (const auto& task : level.tasks)
      objects.insert(objects.end(), task.objects.begin(), task.objects.end());
    for (const LevelObjectData& o : objects) {
      // Civilians stand or stroll on the pavement beside the street.
      float reach = o.kind == "civilian" ? half + town.pavement : half;
      if (onRoad.contains(o.kind)) {
        EXPECT_LE(offRoad(town, o.at), reach) << name << " " << o.kind;
      }
    }
  }
}

// Each case is a whole town file glued from head, body and modes. A body therefore ends in a
// comma, and a case carries only the part it is about. The refusal is compared by its path into
// the JSON and by words in its message.
TEST(TownTest, FaultyDescriptionsAreRefusedWithThePlace) {
  // The junctions form a square of side 50: A-B and C-D run along Z, B-C and D-A along X, and A-C
  // is a diagonal, which makes it the street refused for its direction.
  const std::string head =
      R"({"world": {"min": [-100, -100], "max": [100, 100]},
          "junctions": [{"name": "A", "at": [0, 0]}, {"name": "B", "at": [0, 50]},
                        {"name": "C", "at": [50, 50]}, {"name": "D", "at": [50, 0]}],)";
  const std::string modes =
      R"("modes": [)"
      R"({"name": "a", "skyTop": [0,0,1], "skyHorizon": [1,1,1], "light": [1,1,1], "fog": [1,1,1], "fogStart": 1, "fogEnd": 9, "ground": [0,1,0], "foliage": [0,1,0]},)"
      R"({"name": "b", "skyTop": [0,0,1], "skyHorizon": [1,1,1], "light": [1,1,1], "fog": [1,1,1], "fogStart": 1, "fogEnd": 9, "ground": [0,1,0], "foliage": [0,1,0]},)"
      R"({"name": "c", "skyTop": [0,0,1], "skyHorizon": [1,1,1], "light": [1,1,1], "fog": [1,1,1], "fogStart": 1, "fogEnd": 9, "ground": [0,1,0], "foliage": [0,1,0]}]})";
  // The path names the element where the fault begins. With streets A-B and B-C only, the loop A,
  // B, C, D breaks on the stretch from C to D, so the index is 2, that of C. The first case has
  // all four sides, including D-A, which closes the loop.
  struct Case {
    const char* body;
    const char* path;  // empty: the file is sound
    const char* words;
  } cases[] = {
      {R"("streets": [["A", "B"], ["B", "C"], ["C", "D"], ["D", "A"]], "traffic": [{"loop": ["A", "B", "C", "D"]}],)",
       "", ""},
      {R"("streets": [["A", "E"]],)", "/streets/0/1", "no junction named \"E\""},
      {R"("streets": [["A", "C"]],)", "/streets/0", "along X or Z"},
      {R"("streets": [["A", "B"], ["B", "C"]], "traffic": [{"loop": ["A", "B", "C", "D"]}],)",
       "/traffic/0/loop/2", "leaves the streets"},
      {R"("streets": [["A", "B"]], "blocks": [{"min": [5, 5], "max": [4, 9], "kind": "park"}],)",
       "/blocks/0", "min must lie below max"},
      {R"("streets": [["A", "B"]], "blocks": [{"min": [5, 5], "max": [9, 9], "kind": "castle"}],)",
       "/blocks/0/kind", ""},
      {R"("streets": [["A", "B"]], "materials": {"Asfalt": {"texture": "asphalt"}},)",
       "/materials/Asfalt", "not a material of the town"},
      {R"("streets": [["A", "B"]], "materials": {"Asphalt": {"texture": "gravel"}},)",
       "/materials/Asphalt/texture", ""},
  };
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("apetruck-town-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    // The stream is a temporary that ends with this statement, so the text is flushed and closed
    // before loadTown opens the file. Opening it again also empties what the previous case wrote.
    std::ofstream(file) << head << c.body << modes;
    // A fresh town for each case: streets found in it after a refusal can only come from that
    // refused file.
    TownData town;
    auto e = loadTown(file, town);
    if (std::string(c.path).empty()) {
      EXPECT_FALSE(e.has_value()) << c.body << ": " << e->text();
      EXPECT_EQ(town.streets.size(), 4u);
      continue;
    }
    // Must be an ASSERT, since the lines below dereference the error.
    ASSERT_TRUE(e.has_value()) << c.body;
    EXPECT_EQ(e->path, c.path) << e->text();
    EXPECT_NE(e->message.find(c.words), std::string::npos) << e->text();
    EXPECT_TRUE(town.streets.empty()) << "a refused file leaves the town as it was";
  }
  std::filesystem::remove(file);
}

// Builds the shipped town in the dress of mode 1 in a new world for each test, so a test may move
// or add objects without touching the next one.
class BuiltTownTest : public ::testing::Test {
 protected:
  TestWorld world;
  Town town;
  void SetUp() override {
    TownData data = shippedTown();
    data.walkers.clear();  // no navigation mesh needed here
    world.build([&] { town = buildTown(data, 1); });
  }
};

TEST_F(BuiltTownTest, DrawsInFewMeshesAndStandsOnColliders) {
  int renderers = 0;
  // Holds pointers, so it counts distinct material objects; two materials of the same name would
  // count as two.
  std::set<const Material*> materials;
  for (const auto& child : GameObject::find("Meshes")->transform().children()) {
    if (auto* r = child->gameObject().getComponent<MeshRenderer>()) {
      ++renderers;
      materials.insert(r->material.get());
    }
  }
  EXPECT_GT(materials.size(), 20u) << "roads, pavements, walls, windows, roofs, trees, cars...";
  EXPECT_LE(materials.size(), 48u);
  EXPECT_LE(renderers, 160) << "one mesh per material and region";
  ASSERT_EQ(town.envBase.size(), 2u) << "the ground is one mesh, the hills another";
  for (GameObject* o : town.envBase) {
    const MeshRenderer* r = o->getComponent<MeshRenderer>();
    EXPECT_TRUE(r->material->underlay) << "drawn after what lies on it";
    float tall = r->getComponent<MeshFilter>()->sharedMesh->bounds().size().y;
    // Checks flatness and order together: the first entry must have no height at all and the
    // second must have some. If the two were swapped, both comparisons would fail.
    EXPECT_EQ(tall == 0.0f, o == town.envBase.front()) << "the ground is flat, casting no shadow";
  }
  ASSERT_GE(town.env.size(), 1u);
  for (GameObject* o : town.env)
    EXPECT_EQ(o->getComponent<MeshRenderer>()->material->name, "Foliage");
  world.frame();

  // The downward rays start at height 20 and reach 40, far enough to pass the ground. Each ray is
  // an ASSERT because the hit is only worth reading after a success.
  RaycastHit hit;
  // On the main street: the road surface at 0.
  ASSERT_TRUE(Physics::raycast({0, 20, 30}, {0, -1, 0}, hit, 40));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
  // On a pavement: the kerb's height.
  ASSERT_TRUE(Physics::raycast({7.8f, 20, 30}, {0, -1, 0}, hit, 40));
  EXPECT_NEAR(hit.point.y, town.data.kerbHeight, 0.01f);
  // Driving east out of the world meets the wall.
  ASSERT_TRUE(Physics::raycast({130, 1, 80}, {1, 0, 0}, hit, 40));
  // The ray runs at height 1 from x = 130 and reaches x = 170, so the wall must be at least that
  // tall and stand within that stretch.
  EXPECT_NEAR(hit.point.x, town.data.worldMax.x, 0.05f);
  // Driving into a block meets a building.
  ASSERT_TRUE(Physics::raycast({0, 3, 200}, {-1, 0, 0}, hit, 40));
  // The ray leaves the main street westward at height 3, above the kerbs. A hit nearer than 12
  // would mean something solid stands over the road or close beside it.
  EXPECT_LT(hit.point.x, -12.0f);
}

TEST_F(BuiltTownTest, TheBuildingsWindowsCastNoShadowWhileTheParkedCarsCabinsDo) {
  // Keyed by name, so where several regions use materials of one name the last one found stands
  // for them all.
  std::map<std::string, const Material*> materials;
  for (const auto& child : GameObject::find("Meshes")->transform().children()) {
    if (auto* r = child->gameObject().getComponent<MeshRenderer>())
      materials[r->material->name] = r->material.get();
  }
  // The names are asserted first because operator[] would insert a null pointer for a missing one,
  // and the checks below dereference it.
  ASSERT_TRUE(materials.contains("Windows"));
  ASSERT_TRUE(materials.contains("Glass"));
  EXPECT_FALSE(materials["Windows"]->castsShadows);
  EXPECT_TRUE(materials["Glass"]->castsShadows) << "the parked cars' cabins";
  EXPECT_TRUE(materials["Wall_houses0"]->castsShadows);
}

TEST_F(BuiltTownTest, RoadsPavementsAndGroundCarryDetailWhileMarkingsStayPlain) {
  std::map<std::string, std::string> textures;
  for (const auto& child : GameObject::find("Meshes")->transform().children()) {
    if (auto* r = child->gameObject().getComponent<MeshRenderer>())
      textures[r->material->name] = r->material->texture;
  }
  const std::pair<const char*, const char*> expected[] = {
      {"Asphalt", "asphalt"}, {"Pavement", "concrete"}, {"Ground", "grass"},
      {"Foliage", ""},        {"Marking", ""},          {"Glass", ""}};
  for (const auto& [material, texture] : expected) {
    ASSERT_TRUE(textures.contains(material)) << material;
    EXPECT_EQ(textures[material], texture) << material;
  }
  // The mode dressing swaps in the ground and foliage of each mode with their own detail:
  // grass, then mottled sand and snow; tree crowns stay plain.
  LevelManager* manager = nullptr;
  // The manager is only a receiver here: dressTown fills its two lists with one material per mode,
  // although this town itself was built for mode 1.
  world.build([&] { manager = &kit::hidden("Manager")->addComponent<LevelManager>(); });
  dressTown(town, *manager, {});
  // The sizes are asserted before the loop indexes both lists; entry m belongs to mode m + 1.
  ASSERT_EQ(manager->envBaseMat.size(), 3u);
  ASSERT_EQ(manager->envMat.size(), 3u);
  const char* ground[] = {"grass", "concrete", "concrete"};
  const char* foliage[] = {"", "", ""};
  for (std::size_t m = 0; m < 3; ++m) {
    EXPECT_EQ(manager->envBaseMat[m]->texture, ground[m]) << "mode " << m + 1;
    EXPECT_EQ(manager->envMat[m]->texture, foliage[m]) << "mode " << m + 1;
  }
}

TEST_F(BuiltTownTest, ATruckOffTheWorldIsSetBackOnARoad) {
  Ref<GameObject> truck;
  world.build([&] {
    truck = buildTruck(VehicleData{}, {0, 1.2f, -20}, 0).root;
    auto& recovery = truck->addComponent<FallRecovery>();
    // The recovery gets its own list of road stretches, as pairs of end points, plus the bounds of
    // the world. It needs both: the bounds to tell that the truck has left, the roads to choose
    // where to put it back.
    for (const TownStreet& s : town.data.streets)
      recovery.roads.push_back({town.data.junctionAt(s.from), town.data.junctionAt(s.to)});
    recovery.worldMin = town.data.worldMin;
    recovery.worldMax = town.data.worldMax;
  });
  // Lets the truck drop from its start height and settle, which must not count as leaving the
  // world.
  world.seconds(1);
  auto* recovery = truck->getComponent<FallRecovery>();
  EXPECT_EQ(recovery->recoveries, 0) << "a truck on the road stays where it is";

  // Past the wall there is no ground: the truck falls, and is put on the east street.
  struct Case {
    Vec3 at;
    Vec3 velocity;
  } cases[] = {{{160, 3, 120}, {20, 0, 0}}, {{40, -8, 40}, {0, -10, 0}}};
  // The two cases leave in different ways: the first is thrown outward beyond the east side, the
  // second is under the ground though its x and z are still within the town.
  for (const Case& c : cases) {
    // The counter is compared with its value before the move, so exactly one recovery must happen
    // in the two seconds; a truck put back where it falls again would raise it twice.
    int before = recovery->recoveries;
    truck->transform().setPosition(c.at);
    truck->getComponent<Rigidbody>()->setVelocity(c.velocity);
    world.seconds(2);
    EXPECT_EQ(recovery->recoveries, before + 1);
    Vec3 p = truck->transform().position();
    EXPECT_LE(offRoad(town.data, p), town.data.roadWidth * 0.5f) << p.x << ", " << p.z;
    EXPECT_GT(p.y, -0.5f);
    EXPECT_LT(p.y, 2.0f);
    // The speed given above, or gained in falling, must not survive the reset, or the truck would
    // shoot off the road it was put on.
    EXPECT_LT(glm::length(truck->getComponent<Rigidbody>()->velocity()), 3.0f);
  }
}

// Each mode's dressing as the shipped file gives it, and a wrong one refused with its place.
TEST(TownTest, EachModeHasItsOwnDressing) {
  TownData town = shippedTown();
  // An ASSERT, because the references on the next line index all three modes.
  ASSERT_EQ(town.modes.size(), 3u);
  const TownMode &day = town.modes[0], &desert = town.modes[1], &dusk = town.modes[2];
  EXPECT_EQ(day.plants, "trees");
  EXPECT_EQ(desert.plants, "cacti");
  EXPECT_TRUE(desert.flatRoofs);
  EXPECT_FALSE(day.flatRoofs);
  EXPECT_GT(desert.rocks, 0);
  EXPECT_EQ(day.edgeTop, "fence");
  EXPECT_EQ(dusk.edgeTop, "rail");
  ASSERT_TRUE(desert.materials.contains("Pavement"));
  EXPECT_GT(desert.materials.at("Pavement").color->r, desert.materials.at("Pavement").color->b)
      << "sand, not grey";
  ASSERT_TRUE(dusk.materials.contains("Windows"));
  EXPECT_GT(dusk.materials.at("Windows").color->r, 0.8f) << "lit windows";
  // Together with the next check this puts the whole range of bank heights above the wall.
  EXPECT_GT(town.bankHigh, town.bankLow);
  EXPECT_GT(town.bankLow, town.wallHeight) << "the bank rises behind the wall";

  std::ifstream in(Content::file("town.json"));
  // The extra parentheses round the first iterator keep this from being read as the declaration of
  // a function.
  std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    // Each case swaps one piece of the shipped text for a wrong one. The piece must match the file
    // to the letter, spaces included, and only its first occurrence is replaced, so the expected
    // path also tells which mode that occurrence belongs to.
    const char *from, *to, *path;
  } cases[] = {
      {R"("plants": "cacti")", R"("plants": "palms")", "/modes/1/plants"},
      {R"("edgeTop": "rail")", R"("edgeTop": "wire")", "/modes/2/edgeTop"},
      {R"("Windows": {"color")", R"("Windws": {"color")", "/modes/2/materials/Windws"},
      {R"("height": [4.5, 8])", R"("height": [8, 4.5])", "/world/bank/height"},
  };
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("apetruck-town-modes-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    std::string text = shipped;
    auto at = text.find(c.from);
    // If the shipped file is reworded, the case stops here instead of loading an unchanged file
    // and blaming the loader.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(file, std::ios::trunc) << text;
    TownData read;
    auto e = loadTown(file, read);
    ASSERT_TRUE(e.has_value()) << c.to;
    EXPECT_EQ(e->path, c.path) << e->text();
  }
  std::filesystem::remove(file);
}

// The solid boxes of a town built for `mode`, as text, sorted: where each stands and its size.
std::vector<std::string> collidersOf(int mode, std::set<std::string>& materials, int& renderers) {
  // The world lives only for this call, so just text and counts leave it, no pointers to its
  // objects. Each mode is thus built on its own and never beside another.
  TestWorld world;
  TownData data = shippedTown();
  data.walkers.clear();
  world.build([&] { buildTown(data, mode); });
  std::vector<std::string> out;
  for (BoxCollider* box : findObjectsOfType<BoxCollider>()) {
    // The box's offset is added as it is; rotation and scale do not enter the text.
    Vec3 p = box->transform().position() + box->center(), s = box->size();
    char line[120];
    // Two decimals hide differences too small to matter. A box at (1, 0.5, 2) with no offset and
    // size (4, 1, 4) gives "1.00 0.50 2.00 / 4.00 1.00 4.00".
    std::snprintf(line, sizeof line, "%.2f %.2f %.2f / %.2f %.2f %.2f", p.x, p.y, p.z, s.x, s.y,
                  s.z);
    out.push_back(line);
  }
  // Sorting makes the comparison independent of the order in which a mode builds its boxes, while
  // equal boxes still count as often as they occur.
  std::sort(out.begin(), out.end());
  renderers = 0;
  for (const auto& child : GameObject::find("Meshes")->transform().children()) {
    if (auto* r = child->gameObject().getComponent<MeshRenderer>()) {
      materials.insert(r->material->name);
      ++renderers;
    }
  }
  return out;
}

// The modes dress the town differently on the same colliders: the navigation mesh, keyed by
// the colliders, is one file for the three of them.
TEST(TownTest, TheModesDressTheSameSolidTown) {
  std::set<std::string> day, desert, dusk;
  int drawn[3] = {};
  // Mode 1 sets the list that the other two must match line for line.
  std::vector<std::string> solid = collidersOf(1, day, drawn[0]);
  EXPECT_EQ(collidersOf(2, desert, drawn[1]), solid) << "the desert's cacti stand where trees do";
  EXPECT_EQ(collidersOf(3, dusk, drawn[2]), solid);
  for (int n : drawn)
    EXPECT_LE(n, 160) << "one mesh per material and region in every mode";
  // Keeps the equalities above from passing on lists that are empty or nearly so.
  EXPECT_GT(solid.size(), 400u) << "buildings, kerbs, trees, lamps, cars, the edge";
  EXPECT_TRUE(day.contains("Trunk"));
  EXPECT_FALSE(day.contains("Cactus"));
  EXPECT_TRUE(desert.contains("Cactus"));
  EXPECT_TRUE(desert.contains("Rock"));
  EXPECT_FALSE(desert.contains("Trunk")) << "no trees in the desert";
  // The list holds pointers, as a list of the sets themselves would copy them.
  for (const auto* modeMaterials : {&day, &desert, &dusk}) {
    EXPECT_TRUE(modeMaterials->contains("EdgeWall"));
    EXPECT_TRUE(modeMaterials->contains("Hills")) << "the bank, of the ground's stuff";
  }
}

TEST(TownLifeTest, TrafficKeepsToItsLaneAndWalkersToThePavements) {
  TestWorld world;
  Town town;
  // Unlike the fixture, this keeps the walkers in the data, since their movement is what is
  // tested.
  world.build([&] { town = buildTown(shippedTown(), 1); });
  std::vector<GameObject*> cars = GameObject::findGameObjectsWithTag("TrafficVehicle");
  std::vector<GameObject*> walkers;
  // Cars are found by tag, walkers by name among the direct children of the town's root; a walker
  // hung deeper would be missed and fail the count below.
  for (const auto& child : town.root->transform().children()) {
    if (child->gameObject().name() == "Walker") walkers.push_back(&child->gameObject());
  }
  ASSERT_EQ(cars.size(), 2u);
  ASSERT_EQ(walkers.size(), town.data.walkers.size());
  // The starting places are taken before any time runs, in the order of the two lists, so index i
  // means the same car or walker at the end.
  std::vector<Vec3> carStarts, walkerStarts;
  for (GameObject* c : cars)
    carStarts.push_back(c->transform().position());
  for (GameObject* w : walkers)
    walkerStarts.push_back(w->transform().position());
  float half = town.data.roadWidth * 0.5f;
  // Positions are sampled once a second, so a short slip between two samples goes unseen.
  for (int second = 0; second < 6; ++second) {
    world.seconds(1);
    for (GameObject* c : cars) {
      float off = offRoad(town.data, c->transform().position());
      // The distance has no sign, so this tells how far a car is from a centre line but not on
      // which side. Both cars are held to the lane of the first traffic entry.
      EXPECT_NEAR(off, town.data.traffic[0].lane, 1.5f) << "a car on its lane";
    }
    for (GameObject* w : walkers) {
      float off = offRoad(town.data, w->transform().position());
      EXPECT_GT(off, half) << "a walker off the asphalt";
      EXPECT_LT(off, half + town.data.pavement + 0.5f) << "a walker on the pavement";
    }
  }
  // Measures the straight line from start to end, not the way driven: over six seconds a car must
  // end more than 20 away, and a walker more than 4, which shows that neither stood still.
  for (std::size_t i = 0; i < cars.size(); ++i)
    EXPECT_GT(glm::length(cars[i]->transform().position() - carStarts[i]), 20.0f);
  for (std::size_t i = 0; i < walkers.size(); ++i)
    EXPECT_GT(glm::length(walkers[i]->transform().position() - walkerStarts[i]), 4.0f);
}

}  // namespace
}  // namespace ape::test
