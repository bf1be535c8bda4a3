// Cost of one physics step (everything the runtime does in one 0.02 s frame): one truck on
// flat ground, and a town-sized world around it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "tests/vehicle/test_truck.h"

namespace ape::test {
namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

// Holds the truck at speed 30 on a tight right-hand circle, so it stays on its ground.
void cruise(TestTruck& truck) {
  truck.control->steerAmount = 0.5f;
  truck.control->accelFwd = truck.control->speed < 30.0f ? 1.0f : 0.0f;
}

void countGroundedWheels(benchmark::State& state, const TestTruck& truck) {
  int grounded = 0;
  for (int i = 0; i < 4; ++i)
    grounded += truck.wheel(i).isGrounded() ? 1 : 0;
  state.counters["grounded_wheels"] = grounded;
}

void stepTruckOnFlatGround(benchmark::State& state) {
  TestWorld world;
  TestTruck truck;
  world.build([&] {
    makeGround();
    truck = TestTruck::create();
  });
  for (int i = 0; i < 100; ++i)
    world.runtime().frame(kStep);
  for (auto _ : state) {
    cruise(truck);
    world.runtime().frame(kStep);
  }
  countGroundedWheels(state, truck);
}
BENCHMARK(stepTruckOnFlatGround)->Unit(benchmark::kMicrosecond);

// 200 static boxes, 100 trigger volumes and `movers` kinematic boxes that move every step,
// spread over a 400 m square town, with the truck driving circles in it.
void stepTown(benchmark::State& state) {
  const int movers = static_cast<int>(state.range(0));
  TestWorld world;
  TestTruck truck;
  std::vector<GameObject*> moving;
  world.build([&] {
    makeGround();
    for (int i = 0; i < 200; ++i) {
      float x = -190.0f + static_cast<float>(i % 20) * 20.0f;
      float z = -190.0f + static_cast<float>(i / 20) * 40.0f;
      if (std::abs(x) < 30 && std::abs(z) < 30) z += 60;  // keep the truck's circle clear
      makeBox("House", Vec3(x, 4, z), Vec3(8, 8, 8), 0.0f);
    }
    for (int i = 0; i < 100; ++i) {
      float x = -185.0f + static_cast<float>(i % 10) * 40.0f;
      float z = -170.0f + static_cast<float>(i / 10) * 40.0f;
      makeTriggerBox("Ring", Vec3(x, 2, z), Vec3(4, 4, 1));
    }
    for (int i = 0; i < movers; ++i) {
      float x = -195.0f + static_cast<float>(i % 25) * 16.0f;
      float z =
          -195.0f + static_cast<float>(i / 25) * (390.0f / static_cast<float>(movers / 25 + 1));
      moving.push_back(makeBox("Walker", Vec3(x, 1, z), Vec3(0.6f, 1.8f, 0.6f), 70.0f, true));
    }
    truck = TestTruck::create();
  });
  for (int i = 0; i < 100; ++i)
    world.runtime().frame(kStep);
  int step = 0;
  for (auto _ : state) {
    cruise(truck);
    float phase = static_cast<float>(step++) * kStep;
    for (std::size_t i = 0; i < moving.size(); ++i) {
      Transform& t = moving[i]->transform();
      float dir = (i % 2 == 0) ? 1.0f : -1.0f;
      t.translate(Vec3(0.03f * dir * std::sin(phase), 0, 0.03f * std::cos(phase)), true);
    }
    world.runtime().frame(kStep);
  }
  countGroundedWheels(state, truck);
}
BENCHMARK(stepTown)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ape::test
