// The Sandbox world twice, side by side: once as the game runs it headless (the scene's
// builder, every subsystem, one fixed step per frame), once written directly on Bullet with
// the same static boxes, the same two trigger volumes, the truck's body held up by four
// wheel rays per step, and the same moving bodies. Prints both costs and their ratio, with
// 0, 50 and 500 moving bodies.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/game_host.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ape::bench {
namespace {

// One frame of this length runs exactly one fixed step, so a game frame and a bare step
// cover the same simulated time.
constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;

// Where mover `i` of `count` starts: rows over a 400 m square, clear of the truck's start.
btVector3 moverStart(int i, int count) {
  float x = -195.0f + static_cast<float>(i % 25) * 16.0f;
  float z = -195.0f + static_cast<float>(i / 25) * (390.0f / static_cast<float>(count / 25 + 1));
  return {x, 0.9f, z};
}

// How far mover `i` moves in step `step`: small back-and-forth walks.
btVector3 moverStep(int i, int step) {
  float phase = static_cast<float>(step) * kStep;
  float dir = (i % 2 == 0) ? 1.0f : -1.0f;
  return {0.03f * dir * std::sin(phase), 0, 0.03f * std::cos(phase)};
}

// --- the game ---------------------------------------------------------------------------

// A walker of the game world: a kinematic box moved by its own FixedUpdate.
class Walker : public Behaviour {
 public:
  int index = 0;
  void FixedUpdate() override {
    btVector3 d = moverStep(index, steps_++);
    transform().translate(Vec3(d.x(), d.y(), d.z()), true);
  }

 private:
  int steps_ = 0;
};

std::filesystem::path scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "apetruck-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void gameFrame(benchmark::State& state) {
  const int movers = static_cast<int>(state.range(0));
  std::filesystem::path data = scratchFolder();
  AppOptions options;
  options.headless = true;
  options.scene = "Sandbox";
  options.dataDir = data.string();
  {
    GameHost host(options);
    if (!host.start()) {
      state.SkipWithError("the Sandbox scene did not load");
      return;
    }
    for (int i = 0; i < movers; ++i) {
      btVector3 at = moverStart(i, movers);
      GameObject* o = GameObject::create("Walker");
      o->transform().setPosition({at.x(), at.y(), at.z()});
      o->addComponent<BoxCollider>(Vec3(0.6f, 1.8f, 0.6f));
      auto& rb = o->addComponent<Rigidbody>();
      rb.setMass(70.0f);
      rb.setKinematic(true);
      o->addComponent<Walker>().index = i;
    }
    Runtime& rt = host.runtime();
    for (int i = 0; i < kWarmUpSteps; ++i)
      rt.frame(kStep);
    for (auto _ : state)
      rt.frame(kStep);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(gameFrame)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// --- the same world on Bullet alone -----------------------------------------------------

// The closest hit of a ray that does not see the body casting it.
struct NotSelf : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* self;
  NotSelf(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestRayResultCallback(from, to), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
  }
};

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btRigidBody* truck = nullptr;
  std::vector<btRigidBody*> movers;
  std::vector<btCollisionObject*> triggers;
  int step = 0;
  int triggerTouches = 0;

  ~BareWorld() {
    for (auto& o : objects)
      world.removeCollisionObject(o.get());
  }

  btCollisionShape* box(btVector3 size) {
    shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
    return shapes.back().get();
  }

  static btTransform pose(btVector3 at, btVector3 eulerDegrees = {0, 0, 0}) {
    btQuaternion q;
    constexpr float kRad = 3.14159265f / 180.0f;
    q.setEulerZYX(eulerDegrees.z() * kRad, eulerDegrees.y() * kRad, eulerDegrees.x() * kRad);
    return btTransform(q, at);
  }

  void addStatic(btVector3 size, btVector3 at, btVector3 euler = {0, 0, 0}) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(box(size));
    o->setWorldTransform(pose(at, euler));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }

  void addTrigger(btVector3 size, btVector3 at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(box(size));
    o->setWorldTransform(pose(at));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get());
    triggers.push_back(o.get());
    objects.push_back(std::move(o));
  }

  btRigidBody* addBody(btVector3 size, btVector3 at, float mass, bool kinematic) {
    btCollisionShape* shape = box(size);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(pose(at)));
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, motions.back().get(),
                                                  shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body->setActivationState(DISABLE_DEACTIVATION);  // the game's bodies never sleep either
    btRigidBody* raw = body.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(body));
    return raw;
  }

  // The Sandbox's colliders: ground, ramp, four obstacles, two rings, the truck's body.
  explicit BareWorld(int moverCount) {
    addStatic({600, 2, 600}, {0, -1, 0});
    addStatic({10, 1, 16}, {0, 1.2f, 60}, {-12, 0, 0});
    for (btVector3 at :
         {btVector3(-8, 1, 30), btVector3(9, 1, 42), btVector3(-14, 1, 95), btVector3(20, 1, 20)})
      addStatic({2, 2, 2}, at);
    addTrigger({5, 5, 1}, {0, 3.2f, 110});
    addTrigger({5, 5, 1}, {0, 3.2f, 140});
    truck = addBody({2.2f, 1.0f, 5.0f}, {0, 1.2f, 0}, 1500.0f, false);
    // The rays carry no tyre grip: hold the body where it stands in the plane instead, the
    // way the game's braked tyres hold the standing truck, so it never drifts off the ground.
    truck->setLinearFactor({0, 1, 0});
    truck->setAngularFactor({1, 0, 1});
    for (int i = 0; i < moverCount; ++i)
      movers.push_back(addBody({0.6f, 1.8f, 0.6f}, moverStart(i, moverCount), 70.0f, true));
  }

  // Four wheel rays hold the body up on springs, as a ray-cast wheel does. Each ray runs as
  // the game's wheel casts it: from a radius above the wheel's centre to a radius below its
  // full travel.
  void pushWheels() {
    constexpr float kRadius = 0.4f, kTravel = 0.25f, kSpring = 60000.0f, kDamper = 3500.0f;
    const btTransform& t = truck->getWorldTransform();
    btVector3 down = t.getBasis() * btVector3(0, -1, 0);
    for (btVector3 local : {btVector3(0.9f, -0.5f, 1.4f), btVector3(-0.9f, -0.5f, 1.4f),
                            btVector3(0.9f, -0.5f, -1.4f), btVector3(-0.9f, -0.5f, -1.4f)}) {
      btVector3 centre = t * local;
      btVector3 from = centre - down * kRadius;
      btVector3 to = centre + down * (kTravel + kRadius);
      NotSelf ray(from, to, truck);
      world.rayTest(from, to, ray);
      if (!ray.hasHit()) continue;
      const float length = kTravel + 2 * kRadius;
      float compression = std::max(0.0f, (1.0f - ray.m_closestHitFraction) * length - kRadius);
      btVector3 arm = centre - truck->getCenterOfMassPosition();
      float speed = truck->getVelocityInLocalPoint(arm).dot(-down);
      float force = std::max(0.0f, kSpring * compression - kDamper * speed);
      truck->applyForce(-down * force, arm);
    }
  }

  void stepOnce() {
    pushWheels();
    for (std::size_t i = 0; i < movers.size(); ++i) {
      btTransform t;
      movers[i]->getMotionState()->getWorldTransform(t);
      t.setOrigin(t.getOrigin() + moverStep(static_cast<int>(i), step));
      movers[i]->getMotionState()->setWorldTransform(t);
    }
    ++step;
    world.stepSimulation(kStep, 0, kStep);
    // Trigger overlaps, the usual way: manifolds of the no-response objects.
    triggerTouches = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
      for (btCollisionObject* trig : triggers) {
        if ((man->getBody0() == trig || man->getBody1() == trig) && man->getNumContacts() > 0)
          ++triggerTouches;
      }
    }
  }
};

void bareBulletStep(benchmark::State& state) {
  BareWorld w(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i)
    w.stepOnce();
  for (auto _ : state)
    w.stepOnce();
  state.counters["truck_height"] = w.truck->getWorldTransform().getOrigin().y();
}
BENCHMARK(bareBulletStep)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the game's frame over the bare step for each mover count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      times_[r.run_name.function_name + "/" + r.run_name.args].push_back(r.GetAdjustedCPUTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // On a shared machine the fastest of several repetitions is the steadiest figure.
    std::printf("\nCPU time per step over %s (use --benchmark_repetitions for several runs)\n",
                "the runs: median, and fastest");
    std::printf("movers   game frame (us)    bare Bullet step (us)   ratio\n");
    std::printf("         median   fastest   median   fastest        median  fastest\n");
    for (const char* movers : {"0", "50", "500"}) {
      auto game = times_.find(std::string("gameFrame/") + movers);
      auto bare = times_.find(std::string("bareBulletStep/") + movers);
      if (game == times_.end() || bare == times_.end()) continue;
      double g = median(game->second), b = median(bare->second);
      double gf = fastest(game->second), bf = fastest(bare->second);
      std::printf("%6s  %7.2f  %8.2f  %7.2f  %8.2f        %5.2f  %6.2f\n", movers, g, gf, b, bf,
                  g / b, gf / bf);
    }
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  static double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace ape::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ape::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
