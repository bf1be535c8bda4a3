/*
 * Checks a seeded generator in three ways: equal seeds must replay equal sequences, a few outputs
 * are pinned to literal values, and runs of 10000 draws test bounds and evenness. Most tests build
 * their own instances with fixed seeds, so a failure repeats exactly and no test depends on
 * another. The last test goes through the static functions instead, with a Runtime alive, and
 * compares them draw by draw with a separate instance given the same seed.
 */
#include "platform/store/random.h"

#include "platform/core/runtime.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace ape {
namespace {

// A mixed sequence of every kind of draw, so a change in any mapping shows.
std::vector<double> drawMixed(Random& random, int count) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    // The argument types pick the overload: ints here, floats on the next line, so the f suffixes
    // matter.
    out.push_back(random.range(-50, 50));
    out.push_back(random.range(-1.0f, 1.0f));
    out.push_back(random.uniform());
  }
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  Random a(1234);
  Random b(1234);
  EXPECT_EQ(drawMixed(a, 1000), drawMixed(b, 1000));

  Random c(1235);
  Random d(1234);
  EXPECT_NE(drawMixed(c, 100), drawMixed(d, 100));

  // Reseeding restarts the sequence.
  Random e(99);
  const std::vector<double> first = drawMixed(e, 50);
  // By now e has handed out 150 values, so a match shows that seed() drops the position reached.
  e.seed(99);
  EXPECT_EQ(drawMixed(e, 50), first);
}

// Pinned outputs: the engine is the standard Mersenne Twister and the range mappings
// are this class's own, so these values hold on every platform and standard library.
TEST(RandomTest, SequencesAreFixedAcrossPlatforms) {
  Random engine(5489);
  EXPECT_EQ(engine.nextU32(), 3499211612u);  // the published first mt19937 output

  Random ints(42);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i)
    drawn.push_back(ints.range(0, 100));
  EXPECT_EQ(drawn, (std::vector<int>{37, 79, 95, 18, 73, 77, 59, 59}));

  // With the seed used for the ints, each draw can be compared across mappings: 37 beside 0.3745,
  // then 79 beside 10 + 10 * 0.7965.
  Random floats(42);
  EXPECT_EQ(floats.uniform(), 0.37454012f);
  EXPECT_EQ(floats.range(10.0f, 20.0f), 17.9654312f);
}

TEST(RandomTest, IntRangeIncludesMinExcludesMaxAndIsEven) {
  Random random(7);
  std::map<int, int> histogram;
  for (int i = 0; i < 10000; ++i)
    ++histogram[random.range(-3, 4)];
  // Seven keys with ends -3 and 3 mean that every value between them came up.
  ASSERT_EQ(histogram.size(), 7u);
  EXPECT_EQ(histogram.begin()->first, -3);
  EXPECT_EQ(histogram.rbegin()->first, 3);
  for (const auto& [value, count] : histogram) {
    // 10000 / 7 = 1429 expected; a biased or shifted mapping misses this band.
    EXPECT_GT(count, 1250) << value;
    EXPECT_LT(count, 1610) << value;
  }
}

TEST(RandomTest, IntRangeHandlesTheWholeIntDomain) {
  Random random(11);
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The width, 4294967295, does not fit in an int, so the mapping cannot compute it in int
    // arithmetic.
    const int v = random.range(INT_MIN, INT_MAX);
    EXPECT_NE(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(random.range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(random.range(INT_MIN, INT_MIN + 1), INT_MIN);
}

TEST(RandomTest, DegenerateIntRangeReturnsMinWithoutDrawing) {
  Random random(3);
  Random reference(3);
  EXPECT_EQ(random.range(5, 5), 5);
  EXPECT_EQ(random.range(5, 2), 5);
  EXPECT_EQ(random.range(-1, INT_MIN), -1);
  // Equal next words show that none of the three calls above consumed a draw.
  EXPECT_EQ(random.nextU32(), reference.nextU32());
}

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
  Random random(5);
  // Each starts beyond the opposite bound, so the first draw replaces both.
  float lowest = 10.0f;
  float highest = -10.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = random.range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float reversed = random.range(3.0f, -2.0f);
    ASSERT_GE(reversed, -2.0f);
    ASSERT_LE(reversed, 3.0f);
  }
  // About 20 of the 10000 draws should fall in the lowest 0.01 of a range 5 wide.
  EXPECT_LT(lowest, -1.99f);
  EXPECT_GT(highest, 2.99f);
  EXPECT_EQ(random.range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, UniformCoversTheUnitInterval) {
  Random random(9);
  double sum = 0;
  int low = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = random.uniform();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    low += v < 0.1f;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  // A tenth of the draws is 1000, with a standard deviation of 30, so the tolerance is four
  // deviations.
  EXPECT_NEAR(low, 1000, 120);
}

TEST(RandomTest, StaticFunctionsDrawFromTheRunsGenerator) {
  Runtime runtime;
  Random::InitState(77);
  Random reference(77);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(Random::Range(0, 10), reference.range(0, 10));
    EXPECT_EQ(Random::Range(0.0f, 5.0f), reference.range(0.0f, 5.0f));
    EXPECT_EQ(Random::value(), reference.uniform());
  }
  EXPECT_EQ(Random::Range(4, 4), 4);
}

}  // namespace
}  // namespace ape
