/*
 * Checks that the static accessors of Constants and the key builders of PrefKeys agree with what
 * lies in the saved store. The Constants tests get a new TestWorld each, write through a setter or
 * straight into prefs under the literal key, and compare what comes back, so a renamed key or a
 * changed sign convention shows up here. The PrefKeys test needs no world, since it compares plain
 * strings.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct ConstantsTest : ::testing::Test {
  TestWorld world;
  // Refers into the store owned by the world's runtime, so it must stay declared after world.
  Prefs& prefs = world.prefs();
};

TEST_F(ConstantsTest, FreshInstallDefaults) {
  EXPECT_TRUE(Constants::isSoundOn());
  EXPECT_TRUE(Constants::isMusicOn());
  EXPECT_EQ(Constants::GetTotalCash(), 0);
  EXPECT_EQ(Constants::GetTotalScore(), 0);
  EXPECT_EQ(Constants::GetVehicleControl(), "buttons");
}

TEST_F(ConstantsTest, SwitchesAreStoredInverted) {
  struct Case {
    int stored;
    bool on;
  };
  // The values 2 and -1 pin the rule that nothing but 0 means on: a check for "not 1" would get 2
  // wrong, and one for "at most 0" would get -1 wrong.
  for (Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
    Constants::setSound(c.stored);
    Constants::setMusic(c.stored);
    EXPECT_EQ(Constants::isSoundOn(), c.on) << c.stored;
    EXPECT_EQ(Constants::isMusicOn(), c.on) << c.stored;
    EXPECT_EQ(prefs.getInt("sound"), c.stored) << "stored unchanged";
  }
}

TEST_F(ConstantsTest, SettersAddAndConsumeFloorsAtZero) {
  prefs.setInt("TotalCash", 100);
  prefs.setInt("TotalScore", 40);
  Constants::SetTotalCash(250);
  Constants::SetTotalScore(150);
  EXPECT_EQ(Constants::GetTotalCash(), 350);
  EXPECT_EQ(Constants::GetTotalScore(), 190);
  Constants::SetTotalCash(-400);
  EXPECT_EQ(prefs.getInt("TotalCash"), -50) << "adding a negative amount has no floor";
  EXPECT_EQ(Constants::GetTotalCash(), 0) << "but cash below 0 reads as 0 (SavedProgress)";

  struct Case {
    int cash, spend, left;
  };
  for (Case c : {Case{120, 120, 0}, Case{120, 500, 0}, Case{120, 119, 1}, Case{120, 0, 120},
                 Case{0, 1, 0}}) {
    prefs.setInt("TotalCash", c.cash);
    Constants::ConsumeTotalCash(c.spend);
    EXPECT_EQ(Constants::GetTotalCash(), c.left) << c.cash << " - " << c.spend;
  }
}

TEST_F(ConstantsTest, AdditionsSaturateInsteadOfWrapping) {
  prefs.setInt("TotalCash", INT_MAX - 10);
  Constants::SetTotalCash(100);
  EXPECT_EQ(Constants::GetTotalCash(), INT_MAX) << "cash must not flip negative";
  prefs.setInt("TotalScore", INT_MIN + 5);
  Constants::SetTotalScore(-100);
  EXPECT_EQ(Constants::GetTotalScore(), INT_MIN);
  prefs.setInt("TotalCash", 10);
  // Taking away INT_MIN means 10 + 2147483648, which no int can hold, and negating INT_MIN
  // overflows by itself; the result has to stop at INT_MAX.
  Constants::ConsumeTotalCash(INT_MIN);
  EXPECT_EQ(Constants::GetTotalCash(), INT_MAX) << "a negative price cannot overflow either";
}

TEST_F(ConstantsTest, VehicleControlRoundTrips) {
  Constants::SetVehicleControl("tilt");
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
  EXPECT_EQ(prefs.getString("VehicleControl"), "tilt");
}

TEST(PrefKeysTest, BuiltKeysHaveNoPaddingOrSeparators) {
  EXPECT_EQ(PrefKeys::vehicle(3), "Vehicle_3");
  EXPECT_EQ(PrefKeys::missionMode(2), "MissionMode_2");
  // The separator between the two numbers keeps pairs apart: without it (1, 10) and (11, 0) would
  // both end in 110.
  EXPECT_EQ(PrefKeys::missionModeStars(2, 7), "MissionModeStars_2_7");
  EXPECT_EQ(PrefKeys::missionModeStars(1, 10), "MissionModeStars_1_10");
  EXPECT_EQ(PrefKeys::luckyLevelStatus(0), "luckyLevelStatus0");
}

}  // namespace
}  // namespace ape::test
