// The Sandbox world twice, side by side: once as the game runs it headless (the scene's
// builder, every subsystem, one fixed step per frame), once written directly on Bullet with
// the same static boxes, the same two trigger volumes, the truck's body held up by four
// wheel rays per step, and the same moving bodies. Prints both costs and their ratio, with
// 0, 50 and 500 moving bodies. The side-by-side case steps both worlds in turns, a hundred
// steps at a time, so that load from other work on a shared machine meets both alike.
//
// The same for a busy level of the town: the GamePlay scene with its traffic, walkers,
// civilians and the truck, against a Bullet world built from that scene's colliders (the
// town's static boxes, the level's triggers and bodies, the truck held up by rays cast as
// its four wheels cast them), whose moving colliders replay the poses they had in the game,
// and a Detour crowd on the level's navigation mesh with the game crowd's size, settings
// and agents, each sent where the game sent it when the game sent it.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/game_host.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"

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

// The Sandbox as the game runs it headless, with `movers` walkers, warmed up; empty
// (`started` false) when the scene did not load.
struct GameSandbox {
  std::filesystem::path data = scratchFolder();
  std::unique_ptr<GameHost> host;
  bool started = false;

  explicit GameSandbox(int movers) {
    AppOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.dataDir = data.string();
    host = std::make_unique<GameHost>(options);
    started = host->start();
    if (!started) return;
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
    for (int i = 0; i < kWarmUpSteps; ++i)
      step();
  }
  ~GameSandbox() {
    host.reset();
    std::filesystem::remove_all(data);
  }
  void step() { host->runtime().frame(kStep); }
};

void gameFrame(benchmark::State& state) {
  GameSandbox game(static_cast<int>(state.range(0)));
  if (!game.started) {
    state.SkipWithError("the Sandbox scene did not load");
    return;
  }
  for (auto _ : state)
    game.step();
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
      // The game's wheel rays use Bullet's GJK ray-against-convex test, not the default
      // sub-simplex one: cast with the same test, so both sides do the same work.
      ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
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

// --- both, side by side ----------------------------------------------------------------

// This thread's CPU time in microseconds: time the thread spent waiting for a core on a
// shared machine does not count.
double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The game's world and the bare one stepped in turns, a batch of each per iteration, so
// both meet the same load from other work on the machine; the ratio is the median of the
// batches' ratios. The steadiest of this benchmark's figures on a shared machine.
void sideBySide(benchmark::State& state) {
  const int movers = static_cast<int>(state.range(0));
  constexpr int kBatch = 100;
  GameSandbox game(movers);
  if (!game.started) {
    state.SkipWithError("the Sandbox scene did not load");
    return;
  }
  BareWorld bare(movers);
  for (int i = 0; i < kWarmUpSteps; ++i)
    bare.stepOnce();
  std::vector<double> gameTimes, bareTimes, ratios;
  for (auto _ : state) {
    double t0 = threadMicroseconds();
    for (int i = 0; i < kBatch; ++i)
      game.step();
    double t1 = threadMicroseconds();
    for (int i = 0; i < kBatch; ++i)
      bare.stepOnce();
    double t2 = threadMicroseconds();
    gameTimes.push_back((t1 - t0) / kBatch);
    bareTimes.push_back((t2 - t1) / kBatch);
    ratios.push_back((t1 - t0) / (t2 - t1));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["game_us"] = median(gameTimes);
  state.counters["bare_us"] = median(bareTimes);
  state.counters["ratio"] = median(ratios);
}
BENCHMARK(sideBySide)->Arg(0)->Arg(50)->Arg(500)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// --- the busy town --------------------------------------------------------------------

// A kidnapping level: besides the town's traffic and walkers it has civilians on the
// pavements and six obstacles. Nobody drives: the truck stands where the level starts it.
constexpr int kTownMode = 1;
constexpr int kTownLevel = 8;
// Frames timed in a town case, one fixed step each: a minute of the level, well inside its
// countdown. The bare world replays the poses of the same number of game steps.
constexpr int kTownSteps = 3000;
// Frames played before: the intro, the controls hint and a few seconds of the level.
constexpr int kTownStartFrames = 300;

// One data folder for the town runs, so the navigation mesh is built once and then read
// from its cache; empty until the first town run makes it.
std::filesystem::path& townFolder() {
  static std::filesystem::path folder;
  return folder;
}

const std::filesystem::path& townDataFolder() {
  if (townFolder().empty()) townFolder() = scratchFolder();
  return townFolder();
}

AppOptions townOptions() {
  AppOptions options;
  options.headless = true;
  options.levelGiven = true;
  options.mode = kTownMode;
  options.level = kTownLevel;
  options.dataDir = townDataFolder().string();
  return options;
}

// A tap in the middle of a shown button.
void tap(GameObject* button) {
  if (button == nullptr || !button->activeInHierarchy()) return;
  if (auto* rect = button->getComponent<RectTransform>()) {
    UiPointer::downAt(rect->rect().center());
    UiPointer::upAt(rect->rect().center());
  }
}

// Starts the level as a player does, past the intro and the controls hint.
bool startTownLevel(GameHost& host) {
  if (!host.start()) return false;
  for (int i = 0; i < kTownStartFrames; ++i) {
    tap(UiPointer::findPath("IntroUI/SkipBtn"));
    if (GameObject* hint = GameObject::find("ControlsPopUp(Clone)");
        hint != nullptr && hint->activeInHierarchy()) {
      if (Transform* ok = hint->transform().find("OkBtn")) tap(&ok->gameObject());
    }
    host.runtime().frame(kStep);
  }
  return true;
}

void gameTownFrame(benchmark::State& state) {
  AppOptions options = townOptions();
  GameHost host(options);
  if (!startTownLevel(host)) {
    state.SkipWithError("the GamePlay scene did not load");
    return;
  }
  Runtime& rt = host.runtime();
  for (auto _ : state)
    rt.frame(kStep);
}
BENCHMARK(gameTownFrame)->Iterations(kTownSteps)->Unit(benchmark::kMicrosecond);

btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}

// The Bullet shape the game makes for a collider: its size times the object's scale.
std::unique_ptr<btCollisionShape> shapeOf(const Collider& c) {
  Vec3 s = glm::abs(c.transform().lossyScale());
  switch (c.shape()) {
    case Collider::Shape::Box: {
      Vec3 half =
          glm::max(glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f, Vec3(0.001f));
      return std::make_unique<btBoxShape>(bt(half));
    }
    case Collider::Shape::Sphere: {
      float r =
          std::abs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(std::max(r, 0.001f));
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = static_cast<int>(cap.direction());
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(std::abs(cap.radius()) * across, 0.001f);
      float cylinder = std::max(std::abs(cap.height()) * s[axis] - 2.0f * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

btTransform shapePose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(bt(t.rotation()), bt(t.transformPoint(c.center())));
}

// A body's Bullet pose: its object's rotation at its centre of mass.
btTransform bodyPose(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  return btTransform(bt(t.rotation()), bt(t.transformPoint(rb.centerOfMass())));
}

// The closest hit of a ray that sees neither the body casting it nor any trigger, as the
// game's wheel rays do.
struct SolidNotSelf : NotSelf {
  using NotSelf::NotSelf;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return NotSelf::needsCollision(proxy);
  }
};

// Collision groups of the bare town: statics meet only dynamic bodies, triggers dynamic and
// kinematic bodies, kinematic bodies dynamic bodies and triggers; the same pairs the game's
// filter makes.
constexpr int kDynamicGroup = 1, kStaticGroup = 2, kKinematicGroup = 4, kTriggerGroup = 8;
constexpr int kAllGroups = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup;

struct TownWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  struct Wheel {
    btVector3 local;  // fully compressed centre, in the body's frame
    float radius, travel, spring, damper, target;
  };
  struct Held {
    btRigidBody* body;
    std::vector<Wheel> wheels;
  };
  std::vector<Held> held;  // dynamic bodies on wheel rays

  // What moves: kinematic bodies (through their motion state) and colliders the game moves
  // by their transforms (placed, with their bounds refreshed). Each recorded step lists the
  // poses that changed in it.
  struct Mover {
    btCollisionObject* object;
    btRigidBody* kinematic;  // null for a placed collider
  };
  std::vector<Mover> movers;
  struct Move {
    int mover;
    btTransform pose;
  };
  std::vector<std::vector<Move>> steps;
  int step = 0;
  bool replaying = false;  // the recording plays (after the warm-up steps)

  // The level's crowd on Detour alone. Each recorded step lists the agents that joined,
  // left or were sent somewhere new in it; slots fill in order, as in the game's crowd.
  std::shared_ptr<NavMesh> navMesh;
  dtCrowd* crowd = nullptr;
  struct AgentChange {
    int slot;
    bool active;
    dtCrowdAgentParams params;
    btVector3 at;
    unsigned char targetState;
    dtPolyRef targetRef;
    float target[3];
  };
  std::vector<std::vector<AgentChange>> agentSteps;
  std::vector<AgentChange> seen;  // while recording: each slot as last recorded
  dtCrowd* gameCrowd = nullptr;
  int agents = 0;
  int triggerTouches = 0;
  int statics = 0;
  int triggers = 0;

  // While recording: the game's side of each mover and the stamp its pose was read at.
  struct Tracked {
    const Collider* collider;  // a placed collider, or null for a kinematic body
    const Rigidbody* body;
    std::uint64_t stamp;
  };
  std::vector<Tracked> tracked;

  TownWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Statics do not move: their bounds are not refreshed every step.
    world.setForceUpdateAllAabbs(false);
  }
  ~TownWorld() {
    for (auto& o : objects)
      world.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);
  }

  static AgentChange stateOf(dtCrowd& c, int slot) {
    const dtCrowdAgent* a = c.getAgent(slot);
    AgentChange s{slot,
                  a->active,
                  a->params,
                  {a->npos[0], a->npos[1], a->npos[2]},
                  a->targetState,
                  a->targetRef,
                  {a->targetPos[0], a->targetPos[1], a->targetPos[2]}};
    return s;
  }
  static bool sameTarget(const AgentChange& a, const AgentChange& b) {
    return a.active == b.active && a.targetState == b.targetState && a.targetRef == b.targetRef &&
           a.target[0] == b.target[0] && a.target[1] == b.target[1] && a.target[2] == b.target[2];
  }

  // A crowd like the game's: its mesh, its size, its filter and avoidance settings, and its
  // agents where they stand now.
  void buildCrowd() {
    const NavWorld& nav = NavWorld::current();
    gameCrowd = nav.crowd();
    navMesh = nav.mesh();
    if (gameCrowd == nullptr || !navMesh) return;
    crowd = dtAllocCrowd();
    crowd->init(gameCrowd->getAgentCount(), NavWorld::kMaxAgentRadius, navMesh->detourMesh());
    *crowd->getEditableFilter(0) = *gameCrowd->getFilter(0);
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
      crowd->setObstacleAvoidanceParams(i, gameCrowd->getObstacleAvoidanceParams(i));
    for (int i = 0; i < gameCrowd->getAgentCount(); ++i) {
      AgentChange s = stateOf(*gameCrowd, i);
      seen.push_back(s);
      if (s.active) apply(s);
    }
  }

  void apply(const AgentChange& c) {
    const dtCrowdAgent* a = crowd->getAgent(c.slot);
    if (!c.active) {
      if (a->active) crowd->removeAgent(c.slot);
      return;
    }
    if (!a->active) {
      float at[3] = {c.at.x(), c.at.y(), c.at.z()};
      if (crowd->addAgent(at, &c.params) < 0) return;
      ++agents;
    }
    if (c.targetState == DT_CROWDAGENT_TARGET_NONE) {
      crowd->resetMoveTarget(c.slot);
    } else if (c.targetRef != 0) {
      crowd->requestMoveTarget(c.slot, c.targetRef, c.target);
    }
  }

  btCollisionObject* addLoose(const Collider& c) {
    shapes.push_back(shapeOf(c));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(shapePose(c));
    o->setActivationState(ISLAND_SLEEPING);
    btCollisionObject* raw = o.get();
    if (c.isTrigger()) {
      raw->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(raw, kTriggerGroup, kDynamicGroup | kKinematicGroup);
      ++triggers;
    } else {
      raw->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world.addCollisionObject(raw, kStaticGroup, kDynamicGroup);
      ++statics;
    }
    objects.push_back(std::move(o));
    return raw;
  }

  void addBody(const Rigidbody& rb, const std::vector<const Collider*>& parts) {
    btTransform pose = bodyPose(rb);
    btTransform toBody = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>();
    for (const Collider* c : parts) {
      shapes.push_back(shapeOf(*c));
      compound->addChildShape(toBody * shapePose(*c), shapes.back().get());
    }
    bool kinematic = rb.isKinematic();
    float mass = kinematic ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) compound->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), compound.get(),
                                                  inertia);
    shapes.push_back(std::move(compound));
    auto body = std::make_unique<btRigidBody>(info);
    body->setActivationState(DISABLE_DEACTIVATION);
    btRigidBody* raw = body.get();
    if (kinematic) {
      raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      world.addRigidBody(raw, kKinematicGroup, kDynamicGroup | kTriggerGroup);
      movers.push_back({raw, raw});
      tracked.push_back({nullptr, &rb, rb.transform().changeStamp()});
    } else {
      world.addRigidBody(raw, kDynamicGroup, kAllGroups);
      Held h{raw, {}};
      for (const WheelCollider* w : rb.gameObject().getComponentsInChildren<WheelCollider>()) {
        if (!w->isActiveAndEnabled()) continue;
        btVector3 local = toBody * bt(w->transform().position());
        h.wheels.push_back({local, w->radius, w->suspensionDistance, w->suspensionSpring.spring,
                            w->suspensionSpring.damper, w->suspensionSpring.targetPosition});
      }
      if (!h.wheels.empty()) {
        // As in the Sandbox's bare world: no tyre grip, so the body is held in the plane.
        raw->setLinearFactor({0, 1, 0});
        raw->setAngularFactor({1, 0, 1});
        held.push_back(std::move(h));
      }
    }
    objects.push_back(std::move(body));
  }

  // Every enabled collider of the scene: loose ones as static objects or triggers, the
  // others as the compound parts of their bodies.
  void build() {
    std::vector<const Rigidbody*> bodyOrder;
    std::map<const Rigidbody*, std::vector<const Collider*>> parts;
    for (const Collider* c : findObjectsOfType<Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      const Rigidbody* rb = c->attachedRigidbody();
      if (rb == nullptr || c->isTrigger()) {
        btCollisionObject* o = addLoose(*c);
        // Anything the game may move: triggers carried by bodies, and any loose collider
        // whose transform changes while recording (walking civilians).
        movers.push_back({o, nullptr});
        tracked.push_back({c, nullptr, c->transform().changeStamp()});
        continue;
      }
      if (!parts.count(rb)) bodyOrder.push_back(rb);
      parts[rb].push_back(c);
    }
    for (const Rigidbody* rb : bodyOrder)
      addBody(*rb, parts[rb]);
    buildCrowd();
  }

  // After one game step: the poses that changed in it, and the agents that joined, left or
  // were sent somewhere new.
  void record() {
    std::vector<AgentChange>& changed = agentSteps.emplace_back();
    if (crowd != nullptr && NavWorld::current().crowd() == gameCrowd) {
      for (int i = 0; i < gameCrowd->getAgentCount(); ++i) {
        AgentChange now = stateOf(*gameCrowd, i);
        // A move request is pending until Detour finds its path: the request is the change.
        if (now.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            now.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
          now.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
        AgentChange& last = seen[static_cast<std::size_t>(i)];
        if (sameTarget(now, last)) continue;
        if (now.active && last.active && now.targetState != DT_CROWDAGENT_TARGET_REQUESTING &&
            now.targetState != DT_CROWDAGENT_TARGET_NONE && now.targetRef == last.targetRef &&
            now.target[0] == last.target[0] && now.target[2] == last.target[2]) {
          last = now;  // the same target, further along its request
          continue;
        }
        last = now;
        changed.push_back(now);
      }
    }
    std::vector<Move>& moved = steps.emplace_back();
    for (std::size_t i = 0; i < tracked.size(); ++i) {
      Tracked& t = tracked[i];
      const Transform& tr = t.collider != nullptr ? t.collider->transform() : t.body->transform();
      std::uint64_t stamp = tr.changeStamp();
      if (stamp == t.stamp) continue;
      t.stamp = stamp;
      moved.push_back({static_cast<int>(i),
                       t.collider != nullptr ? shapePose(*t.collider) : bodyPose(*t.body)});
    }
  }

  // The recording is done, and the game's objects are about to go.
  void endRecording() {
    tracked.clear();
    gameCrowd = nullptr;
  }

  void pushWheels(const Held& h) {
    btRigidBody* body = h.body;
    const btTransform& t = body->getWorldTransform();
    btVector3 up = t.getBasis() * btVector3(0, 1, 0);
    for (const Wheel& w : h.wheels) {
      btVector3 centre = t * w.local;
      btVector3 from = centre + up * w.radius;
      btVector3 to = centre - up * (w.travel + w.radius);
      SolidNotSelf ray(from, to, body);
      ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the game casts
      world.rayTest(from, to, ray);
      if (!ray.hasHit()) continue;
      const float length = w.travel + 2 * w.radius;
      float x = (1.0f - ray.m_closestHitFraction) * length;
      btVector3 arm = ray.m_hitPointWorld - body->getCenterOfMassPosition();
      float speed = body->getVelocityInLocalPoint(arm).dot(up);
      float force = std::max(0.0f, w.spring * (x - w.target * w.travel) - w.damper * speed);
      body->applyForce(up * force, arm);
    }
  }

  void stepOnce() {
    for (const Held& h : held)
      pushWheels(h);
    if (step < static_cast<int>(steps.size())) {
      for (const Move& m : steps[static_cast<std::size_t>(step)]) {
        const Mover& mover = movers[static_cast<std::size_t>(m.mover)];
        if (mover.kinematic != nullptr) {
          mover.kinematic->getMotionState()->setWorldTransform(m.pose);
        } else {
          mover.object->setWorldTransform(m.pose);
          world.updateSingleAabb(mover.object);
        }
      }
    }
    if (crowd != nullptr) {
      if (replaying && step < static_cast<int>(agentSteps.size())) {
        for (const AgentChange& c : agentSteps[static_cast<std::size_t>(step)])
          apply(c);
      }
      crowd->update(kStep, nullptr);
    }
    ++step;
    world.stepSimulation(kStep, 0, kStep);
    triggerTouches = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
      int flags = man->getBody0()->getCollisionFlags() | man->getBody1()->getCollisionFlags();
      if ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) && man->getNumContacts() > 0)
        ++triggerTouches;
    }
  }
};

void bareTownStep(benchmark::State& state) {
  auto w = std::make_unique<TownWorld>();
  {
    AppOptions options = townOptions();
    GameHost host(options);
    if (!startTownLevel(host)) {
      state.SkipWithError("the GamePlay scene did not load");
      return;
    }
    w->build();
    for (int i = 0; i < kTownSteps; ++i) {
      host.runtime().frame(kStep);
      w->record();
    }
    w->endRecording();
  }
  // The bodies settle with the movers where they started; then the recording plays.
  for (int i = 0; i < kWarmUpSteps; ++i) {
    w->stepOnce();
    w->step = 0;
  }
  w->replaying = true;
  for (auto _ : state)
    w->stepOnce();
  std::size_t moves = 0;
  for (const auto& s : w->steps)
    moves += s.size();
  state.counters["statics"] = w->statics;
  state.counters["triggers"] = w->triggers;
  state.counters["moves_per_step"] = static_cast<double>(moves) / kTownSteps;
  state.counters["agents"] = w->agents;
  state.counters["crowd_slots"] = w->crowd != nullptr ? w->crowd->getAgentCount() : 0;
  if (!w->held.empty()) {
    state.counters["truck_height"] = w->held[0].body->getWorldTransform().getOrigin().y();
  }
}
BENCHMARK(bareTownStep)->Iterations(kTownSteps)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the game's frame over the bare step for each case.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      if (r.run_name.function_name == "sideBySide") {
        auto value = [&](const char* name) {
          auto it = r.counters.find(name);
          return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
        };
        sideBySide_[r.run_name.args].push_back(
            {value("game_us"), value("bare_us"), value("ratio")});
        continue;
      }
      times_[r.run_name.function_name + "/" + r.run_name.args].push_back(r.GetAdjustedCPUTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!times_.empty()) printSeparateRuns();
    if (sideBySide_.empty()) return;
    // The median of each figure over the repetitions.
    std::printf("\nSide by side (a hundred steps of each in turns, this thread's CPU time):\n");
    std::printf("movers   game frame (us)   bare Bullet step (us)   ratio\n");
    for (const char* movers : {"0", "50", "500"}) {
      auto it = sideBySide_.find(movers);
      if (it == sideBySide_.end()) continue;
      std::vector<double> g, b, r;
      for (const Figures& f : it->second) {
        g.push_back(f.game);
        b.push_back(f.bare);
        r.push_back(f.ratio);
      }
      std::printf("%6s  %16.2f  %22.2f  %6.2f\n", movers, median(g), median(b), median(r));
    }
  }

 private:
  // The separate runs of each side: on a shared machine the fastest of several
  // repetitions is the steadier of their figures.
  void printSeparateRuns() const {
    std::printf("\nCPU time per step over %s (use --benchmark_repetitions for several runs)\n",
                "the runs: median, and fastest");
    std::printf("case     game frame (us)    bare Bullet step (us)   ratio\n");
    std::printf("         median   fastest   median   fastest        median  fastest\n");
    struct Case {
      const char* label;
      const char* game;
      const char* bare;
    };
    const Case cases[] = {{"0", "gameFrame/0", "bareBulletStep/0"},
                          {"50", "gameFrame/50", "bareBulletStep/50"},
                          {"500", "gameFrame/500", "bareBulletStep/500"},
                          {"town", "gameTownFrame/", "bareTownStep/"}};  // bare: Bullet and Detour
    for (const Case& c : cases) {
      auto game = times_.find(c.game);
      auto bare = times_.find(c.bare);
      if (game == times_.end() || bare == times_.end()) continue;
      double g = median(game->second), b = median(bare->second);
      double gf = fastest(game->second), bf = fastest(bare->second);
      std::printf("%6s  %7.2f  %8.2f  %7.2f  %8.2f        %5.2f  %6.2f\n", c.label, g, gf, b, bf,
                  g / b, gf / bf);
    }
  }

  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  static double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  }
  struct Figures {
    double game, bare, ratio;
  };
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, std::vector<Figures>> sideBySide_;
};

}  // namespace
}  // namespace ape::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ape::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!ape::bench::townFolder().empty()) std::filesystem::remove_all(ape::bench::townFolder());
  return 0;
}
