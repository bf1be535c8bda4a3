#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/data_check.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;

// A copy of the game's data with files replaced, used through APETRUCK_CONTENT_DIR.
struct ContentCopy {
  fs::path dir = fs::temp_directory_path() / ("apetruck-content-" + std::to_string(::getpid()));
  ContentCopy() {
    fs::remove_all(dir);
    fs::copy(APETRUCK_DATA_DIR, dir, fs::copy_options::recursive);
    setenv("APETRUCK_CONTENT_DIR", dir.c_str(), 1);
  }
  ~ContentCopy() {
    unsetenv("APETRUCK_CONTENT_DIR");
    fs::remove_all(dir);
  }
  void write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
};

TEST(DataCheckTest, TheShippedDataIsSound) {
  std::ostringstream out;
  EXPECT_EQ(checkData(out), 0) << out.str();
  EXPECT_NE(out.str().find("vehicles.json"), std::string::npos);
}

TEST(DataCheckTest, FaultsNameTheFileAndThePath) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  for (Case c : {Case{"vehicles.json", R"({"vehicles": [{"name": "T", "mass": -5}]})",
                      "vehicles.json: /vehicles/0/mass: must be between"},
                 Case{"vehicles.json", R"({"vehicles": [{"name": "T", "bodySize": [1, 2]}]})",
                      "/vehicles/0/bodySize: must be three numbers"},
                 Case{"vehicles.json", "{ not json", "vehicles.json: is not valid JSON"},
                 Case{"controls.json", R"({"keys": {"banana": "HUD/Accel"}})",
                      "controls.json: /keys/banana: is not a known key"},
                 Case{"sounds/click.wav", "not a wave", "is not a WAV file"}}) {
    ContentCopy content;
    content.write(c.file, c.text);
    std::ostringstream out;
    EXPECT_EQ(checkData(out), 1) << c.file;
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace ape::test
