/*
 * Checks how the data and cache folders are chosen from two environment values, and how the data
 * folder is overridden. The resolve functions take those values as arguments, so their tables
 * leave the process environment alone. The override test works on the folder in use, under a live
 * Runtime, and puts the earlier path back.
 */
#include "platform/device/data_folder.h"

#include "platform/device/cache_folder.h"

#include "platform/core/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ape::test {
namespace {

TEST(DataFolder, ResolvesFromTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An absolute first value wins even without a home; a null, empty or relative one falls back to
  // the home folder, and with neither the result is a relative path.
  const Case cases[] = {
      {"/xdg/data", "/home/ape", "/xdg/data/apetruck"},
      {nullptr, "/home/ape", "/home/ape/.local/share/apetruck"},
      {"", "/home/ape", "/home/ape/.local/share/apetruck"},
      {"relative/data", "/home/ape", "/home/ape/.local/share/apetruck"},  // XDG: ignored
      {"/xdg/data", nullptr, "/xdg/data/apetruck"},
      {nullptr, nullptr, "apetruck-data"},
  };
  for (const Case& c : cases) {
    // Printing (unset) for null keeps that case distinct from the empty string in a failure.
    SCOPED_TRACE(testing::Message()
                 << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
    EXPECT_EQ(DataFolder::resolve(c.xdg, c.home), std::filesystem::path(c.expected));
  }
}

TEST(CacheFolder, ResolvesFromTheEnvironmentOrIsNone) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/cache", "/home/ape", "/xdg/cache/apetruck"},
      {nullptr, "/home/ape", "/home/ape/.cache/apetruck"},
      {"relative/cache", "/home/ape", "/home/ape/.cache/apetruck"},  // XDG: ignored
      {nullptr, nullptr, ""},  // no cache rather than one in the working folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
    EXPECT_EQ(CacheFolder::resolve(c.xdg, c.home), std::filesystem::path(c.expected));
  }
}

TEST(DataFolder, OverrideIsCreatedOnDemandAndCanBeCleared) {
  Runtime runtime;
  std::filesystem::path before = DataFolder::path();
  std::filesystem::path nested = before / "override" / "deeper";
  // Setting the path creates nothing; asking for a file in it creates the folder with its missing
  // parents.
  DataFolder::setPath(nested);
  EXPECT_FALSE(std::filesystem::exists(nested));
  std::filesystem::path file = DataFolder::file("thing.txt");
  EXPECT_EQ(file, nested / "thing.txt");
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // An empty path removes the override.
  DataFolder::setPath({});
  EXPECT_NE(DataFolder::path(), nested);
  DataFolder::setPath(before);
}

}  // namespace
}  // namespace ape::test
