// Level files: the authored levels read cleanly, and each kind of fault is reported with
// the file and the JSON path of the bad value.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scenes/content.h"
#include "scenes/level_data.h"

namespace ape::test {
namespace {

TEST(LevelDataTest, AuthoredLevelsAreSoundAndCoverEveryKind) {
  LevelSet set = loadLevels(Content::file("levels"));
  // Every fault is reported as a failure of its own, so one run lists them all.
  for (const auto& e : set.faults)
    ADD_FAILURE() << e.text();
  ASSERT_GE(set.levels.size(), 4u);
  std::set<std::string> kinds;
  bool kidnapping = false;
  // Kinds are gathered from the level's own objects and from those of its tasks, since a kind may
  // appear in just one of the two places.
  for (const LevelData& l : set.levels) {
    kidnapping = kidnapping || l.kidnapping;
    for (const auto& o : l.objects)
      kinds.insert(o.kind);
    for (const auto& t : l.tasks)
      for (const auto& o : t.objects)
        kinds.insert(o.kind);
  }
  EXPECT_TRUE(kidnapping);
  for (const char* k :
       {"paintRing", "lifterRing", "oilRing", "paintGate", "washGate", "dropOffCircle",
        "targetMarker", "greenRing", "star", "obstacle", "finalDestination", "pickUpCamera",
        "dropOffCamera", "boardingSquad", "leavingSquad", "civilian"}) {
    EXPECT_TRUE(kinds.contains(k)) << k;
  }
  std::ostringstream out;
  EXPECT_EQ(checkLevelFiles(Content::file("levels"), out), 0) << out.str();
}

// Gives each test an empty directory of its own and deletes it afterwards. The process id in the
// name keeps test processes running at the same time apart.
struct BadLevelTest : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bad-levels-" + std::to_string(::getpid()));
  BadLevelTest() { std::filesystem::create_directories(dir); }
  ~BadLevelTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(BadLevelTest, FaultsNameTheFileAndThePath) {
  // The valid opening shared by most cases. Mode 1 and level 2 match the file name 1_2.json used
  // below, and the trailing comma lets each case append its remaining fields.
  const std::string ok = R"("mode": 1, "level": 2, "countdown": 60, "start": {"at": [0, 1, 0]},)";
  const std::string task =
      R"({"objective": "go", "objects": [{"kind": "paintRing", "at": [0, 0, 9]}]})";
  const std::string dest = R"({"kind": "finalDestination", "at": [0, 0, 50]})";
  // The path is where the fault must be placed, empty for the level as a whole; words need only
  // occur somewhere in the message.
  struct Case {
    std::string json, path, words;
  };
  // Each case breaks one thing, so there is just one fault to report. A missing field is placed at
  // the object that lacks it, and a bad coordinate at its whole position: the "x" gives /route/0,
  // not /route/0/1.
  const Case cases[] = {
      {"{" + ok + R"("totalTasks": 1, "tasks": [)" + task +
           R"(], "route": [[0,0,1]], "objects": [{"kind": "rocket", "at": [0,0,0]}, )" + dest +
           "]}",
       "/objects/0/kind", "unknown kind \"rocket\""},
      {"{" + ok + R"("totalTasks": 2, "tasks": [)" + task +
           R"(], "route": [[0,0,1]], "objects": [)" + dest + "]}",
       "/totalTasks", "is 2 but the level lists 1 tasks"},
      {"{" + ok + R"("totalTasks": 1, "tasks": [)" + task + R"(], "route": [], "objects": [)" +
           dest + "]}",
       "/route", "at least one direction point"},
      {"{" + ok + R"("totalTasks": 1, "tasks": [)" + task + R"(], "objects": [)" + dest + "]}", "",
       "missing field \"route\""},
      {"{" + ok + R"("totalTasks": 0, "tasks": [], "route": [[0,0,1]], "objects": []})", "/objects",
       "exactly one \"finalDestination\""},
      {"{" + ok +
           R"("totalTasks": 1, "tasks": [{"objective": "go", "objects": [{"kind": "star"}]}], "route": [[0,0,1]], "objects": [)" +
           dest + "]}",
       "/tasks/0/objects/0", "missing field \"at\""},
      {"{" + ok + R"("totalTasks": 0, "tasks": [], "route": [[0,"x",1]], "objects": [)" + dest +
           "]}",
       "/route/0", "expected a position"},
      {R"({"mode": 1, "level": 3, "countdown": 60, "start": {"at": [0, 1, 0]}, "totalTasks": 0, "tasks": [], "route": [[0,0,1]], "objects": [)" +
           dest + "]}",
       "/level", "belongs in a file named 1_3.json"},
  };
  for (const Case& c : cases) {
    auto file = dir / "1_2.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // loaded. Opening it also wipes the previous case.
    std::ofstream(file) << c.json;
    LevelData level;
    auto e = loadLevel(file, level);
    // A result that tests true is a fault, and the checks below dereference it, so the test stops
    // here without one.
    ASSERT_TRUE(e) << c.json;
    EXPECT_EQ(e->file, file.string());
    EXPECT_EQ(e->path, c.path) << e->text();
    EXPECT_NE(e->message.find(c.words), std::string::npos) << e->text();
  }
}

TEST_F(BadLevelTest, CheckCountsEachFaultyFileAndTheIntro) {
  // This text cannot be parsed at all, yet the check must go on to report the intro too.
  std::ofstream(dir / "1_1.json") << "{ not json";
  std::ostringstream out;
  EXPECT_EQ(checkLevelFiles(dir, out), 2) << out.str();  // the level and the missing intro
  EXPECT_NE(out.str().find("1_1.json"), std::string::npos);
  EXPECT_NE(out.str().find("intro.json"), std::string::npos);
}

}  // namespace
}  // namespace ape::test
