// Loading the ad settings from data/ads.json, and the errors a bad file gives.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/ad_ids_manager.h"
#include "platform/core/game_object.h"
#include "platform/device/data_folder.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// An earlier file of the same name is overwritten. The stream is a temporary that closes at the
// end of its statement, so the text is on disk before the path is returned and the loader opens
// it.
std::filesystem::path writeFile(const std::string& name, const std::string& text) {
  std::filesystem::path file = DataFolder::file(name);
  std::ofstream(file) << text;
  return file;
}

// The key names must be spelled just as the loader reads them, BannerPlacemenId included.
const char* kValid = R"({"adIds": {
  "TestMode": true, "BannerPlacemenId": "b", "bannerPosition": "Top", "uAdsKey": "u",
  "lSdkKey": "l", "iUserId": "demo", "iAppKey": "00ff00ff", "sku": ["a", "b"]}})";

// Checks that the shipped values are present and have the right form, not what they are, so the
// settings can change without touching this test.
TEST(AdIdsManager, ReadsTheShippedSettings) {
  TestWorld world;
  auto& ids = GameObject::create("AdsManager")->addComponent<AdIdsManager>();
  auto error = ids.loadFrom(std::filesystem::path(APETRUCK_DATA_DIR) / "ads.json");
  ASSERT_FALSE(error.has_value()) << error->text();
  EXPECT_FALSE(ids.TestMode);
  EXPECT_FALSE(ids.uAdsKey.empty());
  EXPECT_FALSE(ids.lSdkKey.empty());
  EXPECT_FALSE(ids.BannerPlacemenId.empty());
  EXPECT_FALSE(ids.iUserId.empty());  // the demo string, network I's test-mode key
  ASSERT_EQ(ids.iAppKey.size(), 8u);
  // The cast matters because isxdigit is undefined for a negative char.
  for (char c : ids.iAppKey)
    EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << ids.iAppKey;
}

TEST(AdIdsManager, ReadsEveryKeyOfAValidFile) {
  TestWorld world;
  auto& ids = GameObject::create("AdsManager")->addComponent<AdIdsManager>();
  ASSERT_FALSE(ids.loadFrom(writeFile("valid_ads.json", kValid)).has_value());
  EXPECT_TRUE(ids.TestMode);
  EXPECT_EQ(ids.bannerPosition, BannerPosition::Top);
  EXPECT_EQ(ids.iUserId, "demo");
  EXPECT_EQ(ids.iAppKey, "00ff00ff");
  EXPECT_EQ(ids.sku, (std::vector<std::string>{"a", "b"}));
}

// The path in the error points into the JSON and is empty when the whole document is at fault.
// Array positions count from zero, so the 3 in ["x", 3] is reported as /adIds/sku/1.
TEST(AdIdsManager, BadDataNamesFileAndPathAndChangesNothing) {
  struct Case {
    const char* text;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"{ not json", "", "not valid JSON"},
      {"[1, 2]", "", "expected an object"},
      {"{}", "/adIds", "missing"},
      {R"({"adIds": {"TestMode": "yes"}})", "/adIds/TestMode", "expected true or false"},
      {R"({"adIds": {"TestMode": false, "BannerPlacemenId": "b", "bannerPosition": "Left"}})",
       "/adIds/bannerPosition", "\"Top\" or \"Bottom\""},
      {R"({"adIds": {"TestMode": false, "BannerPlacemenId": "b", "bannerPosition": "Top",
          "uAdsKey": "u", "lSdkKey": "l", "iUserId": "d"}})",
       "/adIds/iAppKey", "missing"},
      {R"({"adIds": {"TestMode": false, "BannerPlacemenId": "b", "bannerPosition": "Top",
          "uAdsKey": "u", "lSdkKey": "l", "iUserId": "d", "iAppKey": 12}})",
       "/adIds/iAppKey", "expected a string"},
      {R"({"adIds": {"TestMode": false, "BannerPlacemenId": "b", "bannerPosition": "Top",
          "uAdsKey": "u", "lSdkKey": "l", "iUserId": "d", "iAppKey": "k", "sku": ["x", 3]}})",
       "/adIds/sku/1", "expected a string"},
  };
  TestWorld world;
  auto& ids = GameObject::create("AdsManager")->addComponent<AdIdsManager>();
  // A marker value for the nothing-changes rule. The last three cases hold a good uAdsKey of "u"
  // and fail on a later key, so a loader that stored values while still reading would replace
  // "kept".
  ids.uAdsKey = "kept";
  for (const Case& c : cases) {
    // All cases share one file name and one settings object; the trace names the text that failed.
    SCOPED_TRACE(c.text);
    std::filesystem::path file = writeFile("bad_ads.json", c.text);
    auto error = ids.loadFrom(file);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, file.string());
    EXPECT_EQ(error->path, c.path);
    EXPECT_NE(error->text().find(c.message), std::string::npos) << error->text();
    EXPECT_EQ(ids.uAdsKey, "kept");
  }
  // This name is never written by the tests here, so the load fails on opening the file, before
  // any parsing.
  auto missing = ids.loadFrom(DataFolder::path() / "no_such_file.json");
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->text().find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace ape::test
