// Two runs in one process keep their own store, random sequence, device settings and data
// folder: each belongs to its runtime.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/data_folder.h"
#include "platform/device/device.h"
#include "platform/store/random.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

std::vector<int> draws(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Random::Range(0, 1000000));
  return out;
}

TEST(RunServices, ASecondRuntimeStartsWithItsOwnStoreRandomAndSettings) {
  const std::vector<int> expected = [] {
    Random reference(5);
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
      out.push_back(reference.range(0, 1000000));
    return out;
  }();

  TestWorld first(5);
  Prefs::current().setInt("coins", 40);
  Device::setAppIdentifier("first.app");
  Device::setKeepAwake(true);
  DataFolder::setPath(DataFolder::path() / "first");
  EXPECT_EQ(draws(4), std::vector<int>(expected.begin(), expected.begin() + 4));
  {
    TestWorld second(5);
    EXPECT_NE(&Prefs::current(), &first.prefs());
    EXPECT_FALSE(Prefs::current().hasKey("coins"));
    Prefs::current().setInt("coins", 7);
    EXPECT_EQ(Device::appIdentifier(), "");
    EXPECT_FALSE(Device::keepAwake());
    EXPECT_NE(DataFolder::path().filename(), "first");
    // Same seed, own sequence: the first run's draws did not advance it.
    EXPECT_EQ(draws(8), expected);
  }
  // The first run carries on where it was.
  EXPECT_EQ(Prefs::current().getInt("coins"), 40);
  EXPECT_EQ(Device::appIdentifier(), "first.app");
  EXPECT_TRUE(Device::keepAwake());
  EXPECT_EQ(DataFolder::path().filename(), "first");
  EXPECT_EQ(draws(4), std::vector<int>(expected.begin() + 4, expected.end()));
}

}  // namespace
}  // namespace ape::test
