/*
 * Checks the opening of web addresses, state kept per runtime, settings read from a file, and an
 * identifier kept on disk. A recording launcher and captured logs show what the device layer did.
 * The main identifier test depends on its order: it makes an identifier, reads it back under a new
 * runtime, then damages the file and expects a different one.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/data_folder.h"

namespace ape::test {
namespace {

TEST(Device, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/Page?x=1#top", true},
      {"https://", false},
      {"https:///path-only", false},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"market://details?id=app", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"-https://example.org", false},
      {"example.org", false},
      {"", false},
  };
  Runtime runtime;
  std::vector<std::string> launched;
  // Records the address in place of opening it, so a case can tell both that a refused address
  // never reached the launcher and that an accepted one came through unchanged, with its capitals,
  // query and fragment.
  Device::setUrlLauncher([&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    launched.clear();
    // Made anew for each case, so that a refusal logged for an earlier address is not counted.
    LogCapture log;
    EXPECT_EQ(Device::openURL(c.url), c.opened);
    const std::vector<std::string> expected =
        c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{};
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(log.contains("refused"), !c.opened);
  }
}

TEST(Device, StateBelongsToItsRuntime) {
  {
    // The scope ends the first runtime before the second begins, so a flag that outlived it would
    // show below.
    Runtime first;
    Device::quit();
    Device::setKeepAwake(true);
    EXPECT_TRUE(Device::quitRequested());
  }
  Runtime second;
  EXPECT_FALSE(Device::quitRequested());
  EXPECT_FALSE(Device::keepAwake());
}

TEST(Device, AppIdentifierComesFromTheDataFile) {
  Runtime runtime;
  auto error = Device::loadSettings(std::filesystem::path(APETRUCK_DATA_DIR) / "device.json");
  ASSERT_FALSE(error.has_value()) << error->text();
  EXPECT_FALSE(Device::appIdentifier().empty());

  std::filesystem::path bad = DataFolder::file("bad_device.json");
  std::ofstream(bad) << R"({"appIdentifier": 5})";
  error = Device::loadSettings(bad);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->path, "/appIdentifier");
}

TEST(Device, DeviceIdentifierIsMadeOnceAndKept) {
  // The data folder belongs to a run, so a short-lived runtime is made just to find the path; the
  // blocks below then start their own.
  const std::filesystem::path file = [] {
    Runtime lookUp;
    return DataFolder::file("device_id");
  }();
  std::filesystem::remove(file);
  std::string made;
  {
    Runtime runtime;
    made = Device::deviceIdentifier();
    EXPECT_TRUE(Device::isDeviceIdentifier(made)) << made;
    // Index 14 holds the version digit of a UUID in its 8-4-4-4-12 layout: 8 digits, a hyphen, 4
    // digits and a hyphen fill indexes 0 to 13.
    EXPECT_EQ(made[14], '4');  // a random identifier
    EXPECT_EQ(Device::deviceIdentifier(), made);
  }
  {
    Runtime laterRun;
    EXPECT_EQ(Device::deviceIdentifier(), made);
  }
  std::ofstream(file) << "not an identifier\n";
  {
    Runtime afterDamage;
    LogCapture log;
    std::string replaced = Device::deviceIdentifier();
    EXPECT_TRUE(Device::isDeviceIdentifier(replaced));
    EXPECT_NE(replaced, made);
    EXPECT_TRUE(log.contains("malformed"));
  }
}

TEST(Device, DeviceIdentifierLastsTheRunWhenItCannotBeKept) {
  Runtime runtime;
  // A file where the folder should be: nothing can be created under it.
  std::filesystem::path blocker = DataFolder::file("blocker");
  std::ofstream(blocker) << "x";
  DataFolder::setPath(blocker / "data");
  LogCapture log;
  std::string id = Device::deviceIdentifier();
  EXPECT_TRUE(Device::isDeviceIdentifier(id));
  EXPECT_EQ(Device::deviceIdentifier(), id);
  EXPECT_TRUE(log.contains("this run only"));
}

}  // namespace
}  // namespace ape::test
