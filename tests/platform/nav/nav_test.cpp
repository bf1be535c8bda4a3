// Navigation on a small town: a ground slab, one building in the middle and a walled-off
// yard. Agents are real crowd agents stepped by the frame loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_modifier.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

constexpr float kHalfTown = 30.0f;
// The building: x and z in [-8, 8], 10 m tall.
constexpr float kBuildingHalf = 8.0f;

GameObject* staticBox(const char* name, const Vec3& centre, const Vec3& size) {
  GameObject* o = GameObject::create(name);
  o->transform().setPosition(centre);
  o->addComponent<BoxCollider>(size);
  return o;
}

// Ground (top at y = 0), the building, and a closed yard of four walls round (20, 20).
void buildTown() {
  staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(2 * kHalfTown, 1, 2 * kHalfTown));
  staticBox("Building", Vec3(0, 5, 0), Vec3(2 * kBuildingHalf, 10, 2 * kBuildingHalf));
  staticBox("YardN", Vec3(20, 1.5f, 24), Vec3(9, 3, 1));
  staticBox("YardS", Vec3(20, 1.5f, 16), Vec3(9, 3, 1));
  staticBox("YardE", Vec3(24, 1.5f, 20), Vec3(1, 3, 9));
  staticBox("YardW", Vec3(16, 1.5f, 20), Vec3(1, 3, 9));
  GameObject::create("Navigation")->addComponent<NavMeshSurface>();
}

bool insideBuilding(const Vec3& p, float margin = 0.0f) {
  return std::abs(p.x) < kBuildingHalf + margin && std::abs(p.z) < kBuildingHalf + margin;
}

NavMeshAgent* makeAgent(const Vec3& at, float speed = 3.5f) {
  GameObject* o = GameObject::create("Agent");
  o->transform().setPosition(at);
  auto& agent = o->addComponent<NavMeshAgent>();
  agent.speed = speed;
  return &agent;
}

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override { world.build(buildTown); }
  NavMesh& mesh() { return *NavWorld::current().mesh(); }
  test::TestWorld world;
};

TEST_F(NavTest, SceneGeometryBecomesFloorWithTheBuildingCutOut) {
  ASSERT_NE(NavWorld::current().mesh(), nullptr);
  EXPECT_TRUE(mesh().samplePosition(Vec3(-20, 0, -20), 0.2f).has_value());
  // No floor inside the building, nor on its roof.
  EXPECT_FALSE(mesh().samplePosition(Vec3(0, 0, 0), 0.5f).has_value());
  EXPECT_FALSE(mesh().samplePosition(Vec3(0, 10, 0), 1.0f).has_value());
}

TEST_F(NavTest, AgentGoesRoundTheBuildingAndArrives) {
  NavMeshAgent* agent = makeAgent(Vec3(-20, 0, 0));
  Vec3 goal(20, 0, 0);
  ASSERT_TRUE(agent->setDestination(goal));
  float straight = 40.0f;
  float walked = 0;
  Vec3 last = agent->transform().position();
  int frames = 0;
  // Going round costs about 2 * (8 + margin) m more than the straight line: 20 s is ample.
  for (; frames < 20 * 60 && !agent->hasArrived(); ++frames) {
    world.frame();
    Vec3 p = agent->transform().position();
    EXPECT_FALSE(insideBuilding(p, 0.2f)) << "at " << p.x << ", " << p.z;
    walked += math::distance(p, last);
    last = p;
  }
  EXPECT_TRUE(agent->hasArrived());
  EXPECT_LT(math::distance(agent->transform().position(), goal), 0.3f);
  EXPECT_GT(walked, straight + 2.0f);  // it went round
  EXPECT_LT(walked, straight + 25.0f);
  // Standing on the ground, not floating or sunk.
  EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.15f);
}

TEST_F(NavTest, CrowdAgentsNeverLeaveTheMesh) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coord(-kHalfTown, kHalfTown);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    Vec3 at(coord(random), 0, coord(random));
    if (insideBuilding(at, 1.0f)) at.x += 2 * kBuildingHalf + 2;
    agents.push_back(makeAgent(at, 5.0f));
  }
  world.frame();
  for (int round = 0; round < 3; ++round) {
    // Targets anywhere, including inside the building, the yard and off the town.
    for (NavMeshAgent* a : agents)
      a->setDestination(Vec3(coord(random) * 1.2f, 0, coord(random) * 1.2f));
    for (int f = 0; f < 4 * 60; ++f) {
      world.frame();
      for (NavMeshAgent* a : agents) {
        Vec3 p = a->transform().position();
        ASSERT_TRUE(a->isOnNavMesh());
        auto onMesh = mesh().samplePosition(p, 0.3f);
        ASSERT_TRUE(onMesh.has_value()) << "off the mesh at " << p.x << ", " << p.z;
        EXPECT_LT(math::distance(*onMesh, p), 0.1f);
        EXPECT_FALSE(insideBuilding(p, 0.2f));
        EXPECT_LE(std::abs(p.x), kHalfTown);
        EXPECT_LE(std::abs(p.z), kHalfTown);
      }
    }
  }
}

// The crowd has room for twice the agents of the scene it starts in (Detour walks every
// slot each update); when more join, a crowd twice the size takes over and the agents
// already walking join it with their destinations and arrive.
TEST(NavCrowdTest, HasRoomForTheScenesAgentsAndGrowsWhenMoreJoin) {
  test::TestWorld world;
  std::vector<NavMeshAgent*> agents;
  world.build([&] {
    buildTown();
    for (int i = 0; i < 12; ++i)
      agents.push_back(makeAgent(Vec3(-20, 0, -12.0f + 2.0f * static_cast<float>(i))));
  });
  NavWorld& nav = NavWorld::current();
  EXPECT_EQ(nav.capacity(), 24);
  ASSERT_TRUE(agents[0]->setDestination(Vec3(20, 0, 0)));
  world.frames(30);
  const std::uint64_t generation = nav.generation();
  for (int i = 0; i < 13; ++i)
    agents.push_back(makeAgent(Vec3(-25, 0, -12.0f + 2.0f * static_cast<float>(i))));
  EXPECT_EQ(nav.capacity(), 48);
  EXPECT_GT(nav.generation(), generation) << "every agent joins the new crowd";
  for (int f = 0; f < 25 * 60 && !agents[0]->hasArrived(); ++f)
    world.frame();
  EXPECT_TRUE(agents[0]->hasArrived()) << "the walk carries on in the new crowd";
  for (NavMeshAgent* a : agents)
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavTest, BlockedDestinationGivesTheNearestReachablePoint) {
  struct Case {
    const char* what;
    Vec3 start, goal;
    Vec3 expectNear;  // where the agent should come to rest
    float tolerance;
  };
  const Case cases[] = {
      // Centre of the building's west face is x = -8; the floor keeps the agent radius off.
      {"inside the building", Vec3(-20, 0, 0), Vec3(-6, 0, 0), Vec3(-8.4f, 0, 0), 0.5f},
      // The yard is closed: its west wall is x = 16 (1 m thick), reached from outside.
      {"inside the closed yard", Vec3(5, 0, 20), Vec3(18, 0, 20), Vec3(15.1f, 0, 20), 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavPath path = mesh().findPath(c.start, c.goal);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_FALSE(path.complete);
    EXPECT_LT(math::distance(path.corners.back(), c.expectNear), c.tolerance);

    NavMeshAgent* agent = makeAgent(c.start);
    world.frame();
    ASSERT_TRUE(agent->setDestination(c.goal));
    for (int f = 0; f < 15 * 60 && !agent->hasArrived(); ++f)
      world.frame();
    EXPECT_TRUE(agent->hasArrived())
        << agent->remainingDistance() << " " << glm::length(agent->velocity());
    EXPECT_LT(math::distance(agent->transform().position(), c.expectNear), c.tolerance);
    destroy(&agent->gameObject());
    world.frame();
  }
}

TEST_F(NavTest, AnAgentMovedFromOutsideCarriesOnFromThere) {
  NavMeshAgent* agent = makeAgent(Vec3(-20, 0, -20));
  world.frame();
  agent->transform().setPosition(Vec3(20, 0, -20));
  agent->setDestination(Vec3(20, 0, -10));
  for (int f = 0; f < 8 * 60 && !agent->hasArrived(); ++f)
    world.frame();
  EXPECT_LT(math::distance(agent->transform().position(), Vec3(20, 0, -10)), 0.3f);
}

TEST(NavMeshCache, SecondLoadReadsTheCacheAndABadFileIsRebuilt) {
  auto folder =
      std::filesystem::temp_directory_path() /
      ("apetruck-nav-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  auto load = [&](bool expectCached) {
    test::TestWorld world;
    world.build([&] {
      staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
      staticBox("Block", Vec3(0, 2, 0), Vec3(4, 4, 4));
      auto& s = GameObject::create("Navigation")->addComponent<NavMeshSurface>();
      s.cacheFolder = folder;
    });
    auto* surface = findObjectOfType<NavMeshSurface>();
    EXPECT_EQ(surface->loadedFromCache(), expectCached);
    ASSERT_NE(NavWorld::current().mesh(), nullptr);
    EXPECT_TRUE(NavWorld::current().mesh()->samplePosition(Vec3(10, 0, 10), 0.2f).has_value());
    EXPECT_FALSE(NavWorld::current().mesh()->samplePosition(Vec3(0, 0, 0), 0.5f).has_value());
  };
  load(false);
  load(true);
  // Damage the cached file: it is not trusted, the mesh is built again and rewritten.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::fstream f(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(64);
    f.write("garbage!", 8);
  }
  load(false);
  load(true);

  // The same mesh shipped with the game: an empty cache reads it and writes nothing.
  auto cache = folder.string() + "-empty";
  std::filesystem::remove_all(cache);
  {
    test::TestWorld world;
    world.build([&] {
      staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
      staticBox("Block", Vec3(0, 2, 0), Vec3(4, 4, 4));
      auto& s = GameObject::create("Navigation")->addComponent<NavMeshSurface>();
      s.cacheFolder = cache;
      s.shippedFolder = folder;
    });
    EXPECT_TRUE(findObjectOfType<NavMeshSurface>()->loadedFromCache());
    EXPECT_NE(NavWorld::current().mesh(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(cache)) << "nothing to cache";
  }
  std::filesystem::remove_all(folder);
}

TEST(NavGeometryTest, ModifierOverridesTheHeightRule) {
  test::TestWorld world;
  world.build([] {
    staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    // A low kerb that is an obstacle, and a tall deck that is floor.
    staticBox("Kerb", Vec3(10, 0.1f, 0), Vec3(4, 0.2f, 4))
        ->addComponent<NavMeshModifier>(NavMeshModifier::Mode::Obstacle);
    staticBox("Ignored", Vec3(-10, 2, 0), Vec3(4, 4, 4))
        ->addComponent<NavMeshModifier>(NavMeshModifier::Mode::Ignore);
    GameObject::create("Navigation")->addComponent<NavMeshSurface>();
  });
  NavMesh& mesh = *NavWorld::current().mesh();
  auto onKerb = mesh.samplePosition(Vec3(10, 0.2f, 0), 0.5f);
  EXPECT_FALSE(onKerb.has_value()) << onKerb->x << " " << onKerb->y << " " << onKerb->z;
  EXPECT_TRUE(mesh.samplePosition(Vec3(-10, 0, 0), 0.2f).has_value());
}

TEST(NavGeometryTest, HashFollowsGeometryAndSettings) {
  NavGeometry a, b;
  a.addBox(Vec3(0), Vec3(10, 1, 10), true);
  b.addBox(Vec3(0), Vec3(10, 1, 10), true);
  NavMeshSettings s;
  EXPECT_EQ(a.hash(s), b.hash(s));
  b.addBox(Vec3(3, 1, 0), Vec3(1, 2, 1), false);
  EXPECT_NE(a.hash(s), b.hash(s));
  NavMeshSettings wider = s;
  wider.agentRadius = 0.6f;
  EXPECT_NE(a.hash(s), a.hash(wider));
}

}  // namespace
}  // namespace ape
