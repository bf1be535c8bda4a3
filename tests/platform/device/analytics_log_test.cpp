/*
 * Checks that the analytics log appends each event as one JSON object per line, stamped with the
 * world's clock, and that an unwritable path costs a single log line. The tests write through the
 * log and read the file back with a JSON parser, so the escaping of quotes and newlines is checked
 * by round trip.
 */
#include "platform/device/analytics_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(AnalyticsLog, AppendsOneJsonLinePerEventInTheDataFolder) {
  TestWorld world;
  // The log appends, so a file left in the folder by an earlier run would break the count of two
  // lines.
  std::filesystem::remove(DataFolder::path() / "analytics.log");
  AnalyticsLog log;
  std::string firstTime = world.clock().now().toString();
  log.customEvent("FORCEFULLY ... Game Shutdown at level of : 3");
  world.clock().advance(TimeSpan::fromSeconds(90));
  std::string secondTime = world.clock().now().toString();
  log.customEvent("quote \" and\nnewline");

  EXPECT_EQ(log.file(), DataFolder::path() / "analytics.log");
  std::vector<nlohmann::json> lines = readLines(log.file());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "FORCEFULLY ... Game Shutdown at level of : 3");
  EXPECT_EQ(lines[1]["name"], "quote \" and\nnewline");
  EXPECT_EQ(lines[0]["time"], firstTime);
  EXPECT_EQ(lines[1]["time"], secondTime);
  EXPECT_NE(firstTime, secondTime);
}

TEST(AnalyticsLog, WriteFailureIsLoggedOnceAndNeverFatal) {
  TestWorld world;
  LogCapture capture;
  AnalyticsLog log(DataFolder::path() / "no_such_folder" / "analytics.log");
  log.customEvent("one");
  log.customEvent("two");
  // Two failed writes leave one captured line: the second event meets the same missing folder but
  // adds nothing.
  EXPECT_EQ(capture.lines(), 1);
  EXPECT_TRUE(capture.contains("cannot write"));
}

}  // namespace
}  // namespace ape::test
