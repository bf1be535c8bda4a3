// What a run writes, and the flags it is started with: a write that fails is an error and a
// non-zero exit (a full disk used to be reported as written), a script names only files below
// its output folder (its lines travel in bug reports), and each flag is read whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/headless_loop.h"
#include "app/script_runner.h"
#include "platform/core/log.h"
#include "platform/render/window.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;

// Gives a test a folder under the system's temporary directory and removes it with its contents on
// the way out, also when an ASSERT leaves the test early. The process id keeps test processes
// running side by side apart. Within one process the path is the same each time, so two of these
// must not be alive at once.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("apetruck-output-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    // The overload that takes an error code is used because an exception thrown from a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(RunOutput, AScriptFileNameMustStayBelowTheOutputFolder) {
  struct Case {
    const char* line;
    const char* error;  // empty: accepted
  };
  // The rule looks at path components, not at characters. "shots/../../state.json" goes down one
  // folder and up two, so it ends above the output folder, while "..png" is an ordinary name that
  // happens to start with two dots. Quotes are removed before the check, so a quoted absolute path
  // is still refused.
  const Case cases[] = {
      {"1 dump ../../../../home/player/notes.txt", "climbs out of the output folder"},
      {"1 dump shots/../../state.json", "climbs out"},
      {"1 screenshot ..", "climbs out"},
      {"1 dump /home/player/notes.txt", "is not a relative file name"},
      {"1 screenshot \"/tmp/a b.png\"", "is not a relative file name"},
      {"1 dump state.json", ""},
      {"1 dump \"my runs/state.json\"", ""},
      {"1 screenshot shots/..png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    // The names are judged while parsing, before an output folder is given and before anything is
    // written.
    auto script = ScriptRunner::parse(c.line, "report.txt", error);
    if (*c.error == '\0') {
      EXPECT_TRUE(script) << error;
    } else {
      EXPECT_FALSE(script);
      EXPECT_NE(error.find("report.txt:1: "), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(RunOutput, AByteOrderMarkStartsAScriptAndNowhereElse) {
  std::string error;
  // The literal is split because a hex escape takes in every hex digit that follows: "\xBF1" would
  // be read as one oversized character instead of the mark and the digit 1.
  auto script = ScriptRunner::parse(
      "\xEF\xBB\xBF"
      "1 quit\n",
      "bom.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->commands().at(0).verb, "quit");
  EXPECT_FALSE(
      ScriptRunner::parse("1 tilt 0\n\xEF\xBB\xBF"
                          "2 quit\n",
                          "bom.txt", error));
  EXPECT_NE(error.find("bom.txt:2: "), std::string::npos) << error;
}

TEST(RunOutput, AScriptDumpIsWrittenBelowTheOutputFolderOrFailsTheRun) {
  TestWorld world;
  TempFolder out;
  std::string error;
  auto script = ScriptRunner::parse("0 dump state.json\n1 quit\n", "dump.txt", error);
  ASSERT_TRUE(script) << error;
  script->writeBelow(out.path);
  // At 0.5 s the dump is due and the quit at 1 s is not, so true means that the run goes on after
  // a write that worked.
  EXPECT_TRUE(script->runDue(0.5, nullptr));
  EXPECT_TRUE(fs::is_regular_file(out.path / "state.json"));
  EXPECT_FALSE(script->failed());

  struct Case {
    const char* what;
    fs::path folder;
    const char* line;
  };
  // On Linux /dev/full can be opened, but writes to it fail as on a full disk. Giving "/dev" as
  // the output folder reaches it with the plain name "full", which the parser accepts. The second
  // case shows that missing folders below the output folder are not created.
  const Case cases[] = {
      {"a full disk", "/dev", "0 dump full\n1 quit\n"},
      {"a missing folder", out.path, "0 dump no/such/state.json\n1 quit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto failing = ScriptRunner::parse(c.line, "dump.txt", error);
    ASSERT_TRUE(failing) << error;
    failing->writeBelow(c.folder);
    LogCapture log;
    EXPECT_FALSE(failing->runDue(0.5, nullptr)) << "the run stops at the failed write";
    EXPECT_TRUE(failing->failed());
    EXPECT_TRUE(log.contains("dump.txt:1: ")) << log.text();
  }
}

// The same options run twice and only the dump's path changes, so the different exit codes come
// from the write alone.
TEST(RunOutput, AFailedWriteOfAFlagsFileIsANonZeroExit) {
  TempFolder data;
  AppOptions options;
  options.headless = true;
  options.frames = 2;
  options.dataDir = (data.path / "store").string();
  options.dumpState = (data.path / "state.json").string();
  EXPECT_EQ(runHeadless(options), 0);
  EXPECT_TRUE(fs::is_regular_file(options.dumpState));
  LogCapture log;
  options.dumpState = "/dev/full";
  EXPECT_NE(runHeadless(options), 0);
  EXPECT_TRUE(log.contains("cannot write the state dump to /dev/full")) << log.text();

  // The screenshot's writer: the image library's own said it wrote whatever the disk did.
  const std::vector<std::uint8_t> pixels(4 * 4 * 3, 128);
  EXPECT_TRUE(writePng((data.path / "shot.png").string(), 4, 4, pixels));
  // A PNG file starts with a signature of 8 bytes, so a larger file holds more than that.
  EXPECT_GT(fs::file_size(data.path / "shot.png"), 8u);
  EXPECT_FALSE(writePng("/dev/full", 4, 4, pixels));
  EXPECT_FALSE(writePng((data.path / "no" / "shot.png").string(), 4, 4, pixels));
}

// Every flag value is read whole: what sscanf or a float check let through is refused.
TEST(RunOutput, FlagsAreReadWholeAndStrictly) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  // The large numbers are chosen to look harmless after being cut to 32 bits: 4294967297 would
  // become 1 and 4294967360 would become 64. A leading zero is accepted, as "1:01" shows, but
  // signs, spaces, exponents and hex are not. 3601 is well formed and refused for its size.
  const Case cases[] = {
      {{"--level", "2:3"}, true},
      {{"--level", "1:1x"}, false},
      {{"--level", "1:1 "}, false},
      {{"--level", " 1:1"}, false},
      {{"--level", "1:+1"}, false},
      {{"--level", "+1:1"}, false},
      {{"--level", "1:4294967297"}, false},
      {{"--level", "1:01"}, true},
      {{"--level", "1:"}, false},
      {{"--level", "1:1:1"}, false},
      {{"--size", "320x180"}, true},
      {{"--size", "100x100x100"}, false},
      {{"--size", "100X100"}, false},
      {{"--size", "4294967360x100"}, false},
      {{"--at", "2.5"}, true},
      {{"--at", "nan"}, false},
      {{"--at", "inf"}, false},
      {{"--at", "-0"}, false},
      {{"--at", "1e3"}, false},
      {{"--at", "3601"}, false},
      {{"--frames", "120"}, true},
      {{"--frames", "99999999999999999999"}, false},
      {{"--frames", "-1"}, false},
      {{"--frames", "12.5"}, false},
      {{"--frames", "0x10"}, false},
      {{"--campaign-levels", "1:1-1:+3", "--autopilot", "--campaign"}, false},
      {{"--vehicle", "2"}, true},
      {{"--vehicle", "1x"}, false},
      {{"--vehicle", "+1"}, false},
      {{"--vehicle", "4294967297"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"apetruck", "--headless"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::string joined;
    for (const std::string& w : c.args)
      joined += "[" + w + "] ";
    SCOPED_TRACE(joined);
    // The pointers lead into the strings held by words, so words must not grow or be changed until
    // parsing is done.
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    AppOptions options;
    testing::internal::CaptureStderr();
    // An empty result means the program should go on, and a value is the exit code to stop with.
    std::optional<int> exit = parseAppOptions(static_cast<int>(argv.size()), argv.data(), options);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(!exit.has_value(), c.accepted) << err;
    if (!c.accepted) {
      // An empty result is turned into 0 here, so a bad flag that was accepted fails this check
      // too.
      EXPECT_NE(exit.value_or(0), 0);
    }
  }
  AppOptions options;
  std::vector<std::string> words = {"apetruck", "--level", "3:10",     "--size", "640x360",
                                    "--at",     "0.5",     "--frames", "7"};
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  // The optional is tested for being empty, not for its number: an exit code of 0 would fail here
  // as well.
  ASSERT_FALSE(parseAppOptions(static_cast<int>(argv.size()), argv.data(), options));
  EXPECT_EQ(options.mode, 3);
  EXPECT_EQ(options.level, 10);
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 360);
  EXPECT_FLOAT_EQ(options.screenshotAt, 0.5f);
  EXPECT_EQ(options.frames, 7);
}

}  // namespace
}  // namespace ape::test
