// Frame cost of the engine core and the cost of loading the fixture gameplay scene.
#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "platform/store/prefs.h"
#include "scenes/fixture_scene.h"

namespace ape {
namespace {

class Ticker : public Behaviour {
 public:
  int ticks = 0;
  Ticker() { invokable("Tick", &Ticker::Tick); }
  void Start() override { invokeRepeating("Tick", 0.5f, 0.5f); }
  void Update() override { ++ticks; }
  void FixedUpdate() override { ++ticks; }
  void Tick() { ++ticks; }
  Routine Wait() {
    for (;;)
      co_await seconds(0.25);
  }
};

// One frame with N objects, each with an updating component, a repeating delayed call and a
// waiting routine.
void BM_Frame(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < state.range(0); ++i) {
    auto& t = GameObject::create("o")->addComponent<Ticker>();
    t.startRoutine(t.Wait());
  }
  for (auto _ : state)
    rt.frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Loading the fixture gameplay scene: thirty levels with their tasks, vehicles and UI.
void BM_FixtureSceneLoad(benchmark::State& state) {
  Runtime rt;
  rt.provide<Prefs>(Prefs::openMemory());
  Scenes::add("Fixture", [] { buildFixtureScene(); });
  for (auto _ : state) {
    rt.loadNow("Fixture");
  }
}
BENCHMARK(BM_FixtureSceneLoad)->Unit(benchmark::kMillisecond);

// Cloning a tree of 50 objects with components.
void BM_Instantiate(benchmark::State& state) {
  Runtime rt;
  GameObject* root = GameObject::create("root");
  for (int i = 0; i < 49; ++i)
    GameObject::create("child", root)->addComponent<Ticker>();
  root->setActive(false);
  for (auto _ : state) {
    GameObject* clone = instantiate(*root);
    destroy(clone);
    rt.frame(0.0f);
  }
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ape
