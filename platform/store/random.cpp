#include "platform/store/random.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace ape {

// Multiply-and-shift maps 32 random bits onto [0, span) (Lemire, "Fast Random Integer
// Generation in an Interval"); draws that land in the short leftover zone are redrawn so
// every result is equally likely.
int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint32_t span = static_cast<uint32_t>(int64_t{maxExclusive} - int64_t{min});
  uint64_t product = uint64_t{nextU32()} * span;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      product = uint64_t{nextU32()} * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(int64_t{min} + static_cast<int64_t>(product >> 32));
}

float Random::range(float min, float maxInclusive) {
  const float t = uniform();
  const float result = min + (maxInclusive - min) * t;
  // Rounding in the interpolation can step just past the far bound.
  return std::clamp(result, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

float Random::uniform() {
  constexpr float kSteps = 16777215.0f;  // 2^24 - 1: every step is exact in a float
  return static_cast<float>(nextU32() >> 8) / kSteps;
}

namespace {

// The run's generator, kept as runtime state so every runtime starts its own sequence.
struct RunRandom {
  Random generator{std::random_device{}()};
};

}  // namespace

Random& Random::shared() {
  return Runtime::current().state<RunRandom>().generator;
}

}  // namespace ape
