/*
 * Builds the headless world from an in-memory store, a clock starting at noon and a seeded
 * generator, then advances it by whole frames.
 */
#include "tests/support/test_world.h"

#include <cmath>

#include "platform/store/random.h"

namespace ape::test {

TestWorld::TestWorld(std::uint32_t seed)
    : clock_(DateTime(2026, 6, 15, 12, 0, 0)), runtime_(std::make_unique<Runtime>()) {
  prefs_ = &runtime_->provide<Prefs>(Prefs::openMemory());
  runtime_->setService<Clock>(&clock_);
  Random::InitState(seed);
  runtime_->addSubsystem(&committer_);
}

TestWorld::~TestWorld() {
  runtime_.reset();  // component teardown may still read the store and the clock
}

void TestWorld::frames(int count) {
  for (int i = 0; i < count; ++i)
    frame();
}

void TestWorld::seconds(float s) {
  // Rounding keeps a quotient such as 179.99 from losing a frame; 0.25 s gives 15.
  int count = static_cast<int>(std::lround(s / kFrameTime));
  frames(count);
}

}  // namespace ape::test
