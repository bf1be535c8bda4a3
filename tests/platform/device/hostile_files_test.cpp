// What the device layer reads and keeps, with something other than its file in the file's
// place: every case ends at once with a fault naming the file, never a throw, a hang (a pipe
// used to block the game) or a read without end (/dev/zero used to run out of memory).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/analytics_log.h"
#include "platform/device/data_folder.h"
#include "platform/device/device.h"
#include "platform/device/json_file.h"
#include "tests/support/hostile_files.h"

namespace ape::test {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one case, below the program's data folder.
fs::path caseFolder(const std::string& name) {
  fs::path folder = [] {
    Runtime lookUp;
    return DataFolder::path();
  }() / "hostile" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(HostileFiles, AJsonFileThatIsNotAFileIsANamedFault) {
  const char* expected[] = {"is a folder", "is a pipe", "is a device", "larger than"};
  std::size_t i = 0;
  for (const HostileFile& h : hostileFiles()) {
    SCOPED_TRACE(h.what);
    fs::path file = caseFolder(h.what) / "economy.json";
    h.make(file, kMaxJsonFileBytes + 1);
    nlohmann::json root;
    auto error = readJsonObject(file, root);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, file.string());
    EXPECT_NE(error->message.find(expected[i++]), std::string::npos) << error->text();
  }
}

TEST(HostileFiles, AJsonFileIsReadWholeOrRefusedWithWhere) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* fault;  // empty: read
  };
  const Case cases[] = {
      {"a NUL after the object", std::string("{\"a\": 1}\0{\"b\"", 14), "NUL byte at offset 8"},
      {"a NUL inside a string", std::string("{\"a\": \"x\0y\"}", 12), "NUL byte at offset 8"},
      {"a byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", ""},
      {"an empty file", "", "not valid JSON"},
      {"an array", "[1]", "expected an object"},
  };
  fs::path folder = caseFolder("content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = folder / "file.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    nlohmann::json root;
    auto error = readJsonObject(file, root);
    if (*c.fault == '\0') {
      EXPECT_FALSE(error) << error->text();
      EXPECT_EQ(root["a"], 1);
    } else {
      ASSERT_TRUE(error);
      EXPECT_NE(error->message.find(c.fault), std::string::npos) << error->text();
    }
  }
  nlohmann::json root;
  auto missing = readJsonObject(folder / "missing.json", root);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->message.find("cannot be opened"), std::string::npos);
}

// The device identifier is read and, when that fails, a new one is kept if it can be; a
// thing that is not a file is left where it is.
TEST(HostileFiles, TheDeviceIdentifierFileThatIsNotAFileGivesAFreshIdentifier) {
  for (const HostileFile& h : hostileFiles()) {
    SCOPED_TRACE(h.what);
    fs::path folder = caseFolder("id " + h.what);
    h.make(folder / "device_id", 1 << 20);
    Runtime runtime;
    DataFolder::setPath(folder);
    LogCapture log;
    std::string id = Device::deviceIdentifier();
    EXPECT_TRUE(Device::isDeviceIdentifier(id)) << id;
    EXPECT_TRUE(log.contains((folder / "device_id").string())) << log.text();
    if (h.what == "a file too large") {
      EXPECT_FALSE(log.contains("this run only")) << "replaced by the new identifier";
    } else {
      EXPECT_TRUE(log.contains("this run only")) << log.text();
      EXPECT_FALSE(fs::is_regular_file(folder / "device_id"));
    }
  }
}

TEST(HostileFiles, TheAnalyticsLogThatIsNotAFileDropsEventsAndSaysSoOnce) {
  for (const HostileFile& h : hostileFiles()) {
    if (h.what == "a file too large") continue;  // the log is only appended to
    SCOPED_TRACE(h.what);
    fs::path file = caseFolder("log " + h.what) / "analytics.log";
    h.make(file, 0);
    Runtime runtime;
    LogCapture log;
    AnalyticsLog analytics(file);
    analytics.customEvent("one");
    analytics.customEvent("two");
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("not a regular file") || log.contains("is a folder")) << log.text();
  }
}

}  // namespace
}  // namespace ape::test
