#pragma once
// Seeded pseudo-random numbers. A generator's sequence depends only on its seed, on
// every platform: the engine is the standard's fully specified 32-bit Mersenne
// Twister, and the mapping onto ranges is done here rather than by the standard
// library's distributions, whose output differs between implementations.
//
// Game code uses the static functions, which draw from the current runtime's generator
// (each run has its own); code that needs its own repeatable stream owns a Random.

#include <cstdint>
#include <random>

namespace ape {

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}

  void seed(uint32_t seed) { engine_.seed(seed); }

  // 32 uniformly distributed bits.
  uint32_t nextU32() { return static_cast<uint32_t>(engine_()); }
  // An integer in [min, maxExclusive), without modulo bias; min (drawing nothing)
  // when maxExclusive <= min.
  int range(int min, int maxExclusive);
  // A float between min and maxInclusive, both ends included. The bounds may be
  // given in either order.
  float range(float min, float maxInclusive);
  // A float in [0, 1], both ends included, one of 2^24 evenly spaced values.
  float uniform();

  // The current runtime's generator, seeded from std::random_device when the run first
  // uses it unless InitState seeded it. Aborts when no runtime is live.
  static Random& shared();
  static int Range(int min, int maxExclusive) { return shared().range(min, maxExclusive); }
  static float Range(float min, float maxInclusive) { return shared().range(min, maxInclusive); }
  static float value() { return shared().uniform(); }
  // Restarts the current run's sequence from `seed`.
  static void InitState(uint32_t seed) { shared().seed(seed); }

 private:
  std::mt19937 engine_;
};

}  // namespace ape
