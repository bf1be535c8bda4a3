// The campaign's command line (the stretch of levels, the options it needs and refuses,
// the frame cap of autopilot runs) and its fresh data folder. The campaign itself is played
// by the apetruck.campaign-mode* tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_options.h"
#include "app/autopilot_campaign.h"
#include "scenes/content.h"
#include "scenes/level_data.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;
using Levels = std::vector<std::pair<int, int>>;

TEST(LevelStretchTest, ReadsAStretchAndListsItsLevelsInPlayingOrder) {
  auto whole = parseLevelStretch("1:1-3:10");
  ASSERT_TRUE(whole);
  Levels all = whole->levels();
  ASSERT_EQ(all.size(), 30u);
  EXPECT_EQ(all.front(), std::pair(1, 1));
  EXPECT_EQ(all[10], std::pair(2, 1));
  EXPECT_EQ(all.back(), std::pair(3, 10));

  auto across = parseLevelStretch("2:9-3:2");
  ASSERT_TRUE(across);
  EXPECT_EQ(across->levels(), (Levels{{2, 9}, {2, 10}, {3, 1}, {3, 2}}));
  auto one = parseLevelStretch("3:4-3:4");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->levels(), (Levels{{3, 4}}));

  for (const char* bad : {"", "1:1", "1:1-", "3:1-2:1", "1:5-1:4", "0:1-1:1", "1:0-1:2", "1:11-2:1",
                          "1:1-4:1", "1:1-1:2x", "1:1 -1:2", "1-1:1:2", "1;1-1:2"}) {
    EXPECT_FALSE(parseLevelStretch(bad)) << '"' << bad << '"';
  }
}

struct Parsed {
  std::optional<int> exit;
  AppOptions options;
};

Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "apetruck");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  Parsed p;
  p.exit = parseAppOptions(static_cast<int>(argv.size()), argv.data(), p.options);
  return p;
}

float countdown(int mode, int level) {
  LevelData data;
  std::string name = std::to_string(mode) + "_" + std::to_string(level) + ".json";
  EXPECT_FALSE(loadLevel(Content::file("levels") / name, data)) << name;
  return data.countdown;
}

TEST(CampaignOptionsTest, AutopilotRunsGetRoomForTheirLevelsUnlessFramesAreGiven) {
  Parsed level = parse({"--headless", "--autopilot", "--level", "1:9"});
  ASSERT_FALSE(level.exit);
  // The whole countdown at 60 frames a second, and more: the default of 3600 was less.
  EXPECT_GT(level.options.frames, static_cast<long long>(countdown(1, 9) * 60));

  Parsed campaign = parse({"--headless", "--autopilot", "--campaign"});
  ASSERT_FALSE(campaign.exit);
  EXPECT_TRUE(campaign.options.campaign);
  EXPECT_EQ(campaign.options.stretch.levels().size(), 30u);
  double all = 0;
  for (auto [m, l] : campaign.options.stretch.levels())
    all += countdown(m, l);
  EXPECT_GT(campaign.options.frames, static_cast<long long>(all * 60));

  Parsed given = parse({"--headless", "--autopilot", "--campaign", "--frames", "100"});
  ASSERT_FALSE(given.exit);
  EXPECT_EQ(given.options.frames, 100);
  Parsed plain = parse({"--headless"});
  EXPECT_EQ(plain.options.frames, 3600);

  Parsed stretch =
      parse({"--headless", "--autopilot", "--campaign", "--campaign-levels", "2:1-2:10"});
  ASSERT_FALSE(stretch.exit);
  EXPECT_EQ(stretch.options.stretch.levels().front(), std::pair(2, 1));
  EXPECT_LT(stretch.options.frames, campaign.options.frames);
}

TEST(CampaignOptionsTest, RefusesCombinationsThatCannotBePlayed) {
  const std::vector<std::vector<std::string>> refused = {
      {"--campaign"},                                        // nobody to play it
      {"--autopilot"},                                       // no level to drive
      {"--autopilot", "--campaign", "--level", "1:2"},       // the campaign chooses
      {"--autopilot", "--campaign", "--scene", "MainMenu"},  // it starts on the splash
      {"--autopilot", "--campaign-levels", "1:1-1:3"},       // a stretch of no campaign
      {"--autopilot", "--campaign", "--campaign-levels", "1:3-1:1"},
  };
  for (const auto& args : refused) {
    Parsed p = parse(args);
    ASSERT_TRUE(p.exit) << args.back();
    EXPECT_NE(*p.exit, 0) << args.back();
  }
}

TEST(CampaignFolderTest, PlaysOnAFreshFolderOnly) {
  fs::path base =
      fs::temp_directory_path() / ("apetruck-campaign-test-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "used");
  std::ofstream(base / "used" / "prefs.db") << "saved";

  AppOptions used;
  used.dataDir = (base / "used").string();
  EXPECT_FALSE(CampaignFolder().prepare(used)) << "a folder with a saved store";

  fs::create_directories(base / "fresh");
  std::ofstream(base / "fresh" / "notes.txt") << "not a store";
  AppOptions fresh;
  fresh.dataDir = (base / "fresh").string();
  CampaignFolder given;
  EXPECT_TRUE(given.prepare(fresh));
  EXPECT_EQ(fresh.dataDir, (base / "fresh").string());
  given.done(true);  // a folder it was given is not its own to remove
  EXPECT_TRUE(fs::exists(base / "fresh" / "notes.txt"));

  for (bool clean : {true, false}) {
    AppOptions none;
    CampaignFolder scratch;
    ASSERT_TRUE(scratch.prepare(none));
    ASSERT_FALSE(none.dataDir.empty());
    EXPECT_TRUE(fs::is_directory(none.dataDir));
    EXPECT_TRUE(fs::is_empty(none.dataDir));
    scratch.done(clean);
    // Removed after a clean campaign, kept to look into after one with faults.
    EXPECT_EQ(fs::exists(none.dataDir), !clean);
    fs::remove_all(none.dataDir);
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace ape::test
