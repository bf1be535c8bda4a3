// GameHost hands the run's services to its runtime: what the host sets up is what game
// code inside the run sees.

#include "app/game_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "platform/store/random.h"
#include "platform/ui/ui_transition.h"
#include "scenes/theme.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("apetruck-host-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Replaces PATH for a scope, so no program of the machine can be started by name.
struct EmptyPath {
  std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  explicit EmptyPath(const fs::path& folder) { ::setenv("PATH", folder.c_str(), 1); }
  ~EmptyPath() { ::setenv("PATH", saved.c_str(), 1); }
};

TEST(GameHost, AHeadlessRunsServicesLiveInItsRuntime) {
  TempFolder data;
  AppOptions options;
  options.headless = true;
  options.seed = 9;
  options.dataDir = (data.path / "run").string();
  std::string shipped;
  {
    std::ifstream in(fs::path(APETRUCK_DATA_DIR) / "device.json");
    shipped = nlohmann::json::parse(in).at("appIdentifier").get<std::string>();
  }
  ASSERT_FALSE(shipped.empty());

  GameHost host(options);
  ASSERT_EQ(Runtime::currentOrNull(), &host.runtime());
  EXPECT_EQ(Device::appIdentifier(), shipped);
  EXPECT_EQ(DataFolder::path(), data.path / "run");
  EXPECT_TRUE(Prefs::current().isPersistent());
  EXPECT_EQ(Prefs::current().path(), data.path / "run" / "prefs.db");
  Random reference(9);
  EXPECT_EQ(Random::Range(0, 1 << 30), reference.range(0, 1 << 30));

  // The headless launcher takes the address and opens nothing.
  fs::create_directories(data.path / "bin");
  EmptyPath noPrograms(data.path / "bin");
  LogCapture log;
  EXPECT_TRUE(Device::openURL("https://example.org/privacy"));
  EXPECT_TRUE(log.contains("not opened in a headless run")) << log.text();
  EXPECT_FALSE(log.contains("xdg-open")) << log.text();
}

// The fade from black after each scene load lasts as long as the theme says, from the run's
// start on.
TEST(GameHost, TheSceneFadeTakesTheThemesTime) {
  TempFolder data;
  AppOptions options;
  options.headless = true;
  options.dataDir = (data.path / "run").string();
  GameHost host(options);
  EXPECT_GT(Theme::current().transitionSeconds(), 0.0f) << "the shipped theme fades";
  EXPECT_EQ(UiTransition::seconds(), Theme::current().transitionSeconds());
}

}  // namespace
}  // namespace ape::test
