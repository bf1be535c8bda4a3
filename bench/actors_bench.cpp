// World actors on a town-sized navigation mesh (400 m square, 100 blocks of buildings
// between 15 m streets), headless:
//   NavMeshBuild          building the mesh from the town's colliders
//   NavMeshLoadCached     reading that mesh back from its cache file
//   CrowdFrame/N          one game frame with N crowd agents walking to random points
//   TownFrame             one frame of 50 traffic movers, 100 patrols and 500 crowd agents

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "actors/ai_agent.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_world.h"
#include "platform/nav/path_mover.h"
#include "platform/physics/collider.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

constexpr float kHalf = 200.0f;
constexpr float kBlock = 25.0f;
constexpr float kStreet = 15.0f;

// The street grid: building centres every kBlock + kStreet metres.
float blockCentre(int i) {
  return -kHalf + kStreet + kBlock * 0.5f + static_cast<float>(i) * (kBlock + kStreet);
}

void buildTown() {
  GameObject* ground = GameObject::create("Ground");
  ground->transform().setPosition(Vec3(0, -0.5f, 0));
  ground->addComponent<BoxCollider>(Vec3(2 * kHalf, 1, 2 * kHalf));
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      GameObject* b = GameObject::create("Building");
      b->transform().setPosition(Vec3(blockCentre(i), 6, blockCentre(j)));
      b->addComponent<BoxCollider>(Vec3(kBlock, 12, kBlock));
    }
  }
  GameObject::create("Navigation")->addComponent<NavMeshSurface>();
}

// A point in a street: on a grid line between blocks, anywhere along it.
Vec3 streetPoint(std::mt19937& random) {
  std::uniform_int_distribution<int> line(0, 9);
  std::uniform_real_distribution<float> along(-kHalf + 2, kHalf - 2);
  float across = -kHalf + kStreet * 0.5f + static_cast<float>(line(random)) * (kBlock + kStreet);
  return (random() & 1) != 0 ? Vec3(across, 0, along(random)) : Vec3(along(random), 0, across);
}

struct Town {
  test::TestWorld world;
  std::mt19937 random{11};
  std::vector<NavMeshAgent*> walkers;

  Town() { world.build(buildTown); }

  void addWalkers(int n) {
    world.build([&] {
      for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::create("Walker");
        o->transform().setPosition(streetPoint(random));
        walkers.push_back(&o->addComponent<NavMeshAgent>());
      }
    });
    world.frame();
    for (NavMeshAgent* a : walkers)
      a->setDestination(streetPoint(random));
  }
  void addPatrols(int n) {
    world.build([&] {
      for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::create("Patrol");
        o->transform().setPosition(streetPoint(random));
        o->addComponent<NavMeshAgent>();
        auto& p = o->addComponent<AIAgent>();
        p.waypoints = {streetPoint(random), streetPoint(random), streetPoint(random)};
      }
    });
  }
  void addMovers(int n) {
    world.build([&] {
      for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::create("TrafficCar");
        auto& m = o->addComponent<PathMover>();
        float lane = -kHalf + kStreet * 0.5f + static_cast<float>(i % 10) * (kBlock + kStreet);
        m.waypoints = {{lane, 0, -kHalf + 5}, {lane, 0, kHalf - 5}};
        m.loop = PathMover::Loop::PingPong;
        m.speed = 10;
      }
    });
  }
  // Walkers that arrived get a new point, so the crowd keeps moving.
  void frame() {
    world.frame();
    for (NavMeshAgent* a : walkers) {
      if (a->hasArrived()) a->setDestination(streetPoint(random));
    }
  }
};

void NavMeshBuild(benchmark::State& state) {
  test::TestWorld world;
  world.build([] {
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>(Vec3(2 * kHalf, 1, 2 * kHalf));
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        GameObject* b = GameObject::create("Building");
        b->transform().setPosition(Vec3(blockCentre(i), 6, blockCentre(j)));
        b->addComponent<BoxCollider>(Vec3(kBlock, 12, kBlock));
      }
    }
  });
  NavMeshSurface* surface = nullptr;
  world.build([&] { surface = &GameObject::create("Nav")->addComponent<NavMeshSurface>(); });
  NavGeometry geometry = surface->collect();
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::build(geometry);
    polygons = mesh ? mesh->polygonCount() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same mesh read back from the cache file a scene load finds in the data folder.
void NavMeshLoadCached(benchmark::State& state) {
  NavGeometry geometry;
  geometry.addBox(Vec3(0, -0.5f, 0), Vec3(2 * kHalf, 1, 2 * kHalf), true);
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j)
      geometry.addBox(Vec3(blockCentre(i), 6, blockCentre(j)), Vec3(kBlock, 12, kBlock), false);
  }
  auto built = NavMesh::build(geometry);
  auto file = std::filesystem::temp_directory_path() / "apetruck-actors-bench-navmesh.bin";
  built->save(file);
  for (auto _ : state) {
    std::string fault;
    auto mesh = NavMesh::load(file, built->key(), built->settings(), fault);
    benchmark::DoNotOptimize(mesh);
  }
  std::filesystem::remove(file);
}
BENCHMARK(NavMeshLoadCached)->Unit(benchmark::kMillisecond);

void CrowdFrame(benchmark::State& state) {
  Town town;
  town.addWalkers(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i)
    town.frame();  // paths found, everyone under way
  for (auto _ : state)
    town.frame();
  state.counters["agents"] = static_cast<double>(state.range(0));
}
BENCHMARK(CrowdFrame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

void TownFrame(benchmark::State& state) {
  Town town;
  town.addMovers(50);
  town.addPatrols(100);
  town.addWalkers(500);
  for (int i = 0; i < 60; ++i)
    town.frame();
  for (auto _ : state)
    town.frame();
}
BENCHMARK(TownFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ape
