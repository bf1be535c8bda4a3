/*
 * Checks how ContentFolder turns an executable path, a source folder and an XDG list into an
 * ordered list of places to look, and what makes one of them count as the data folder. The search
 * cases pass their inputs in a Search value, so they need no real installation. The last test
 * works on the folder the process really uses, and has to clear the one it sets before it can
 * compare again.
 */
#include "platform/core/content_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ape::test {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(ContentFolder, SearchesNextToTheExecutableThenTheBuildsSourceThenXdgDataDirs) {
  struct Case {
    const char* what;
    ContentFolder::Search search;
    Paths expected;
  };
  // The first candidate replaces the executable's own folder with share: /usr/bin/apetruck gives
  // /usr/share/apetruck. A null XDG value stands for the two system folders, so that path is
  // listed twice there.
  const Case cases[] = {
      {"an installed game",
       {{}, "/usr/bin/apetruck", false, "/src/data", nullptr},
       {"/usr/share/apetruck", "/usr/local/share/apetruck", "/usr/share/apetruck"}},
      {"a build in its build tree looks in the source before the system",
       {{}, "/src/build/app/apetruck", true, "/src/data", "/opt/share"},
       {"/src/build/share/apetruck", "/src/data", "/opt/share/apetruck"}},
      {"a copied build never reads the source tree",
       {{}, "/tmp/apetruck", false, "/src/data", "/opt/share"},
       {"/share/apetruck", "/opt/share/apetruck"}},
      {"relative and empty XDG entries are ignored",
       {{}, "/opt/game/bin/apetruck", false, {}, "rel/share::/a/share"},
       {"/opt/game/share/apetruck", "/a/share/apetruck"}},
      {"an override is the only place tried, so a typo does not fall back",
       {"/my/data", "/usr/bin/apetruck", true, "/src/data", nullptr},
       {"/my/data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ContentFolder::candidates(c.search), c.expected);
  }
}

TEST(ContentFolder, AFolderHoldsTheDataWhenItHasTheVehicles) {
  fs::path dir = fs::temp_directory_path() / ("content-folder-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_FALSE(ContentFolder::holdsContent(dir));
  // Makes a directory with the file's name, so a check for mere existence would wrongly accept it.
  fs::create_directories(dir / "as-folder" / "vehicles.json");
  EXPECT_FALSE(ContentFolder::holdsContent(dir / "as-folder")) << "a folder of that name is not it";
  std::ofstream(dir / "vehicles.json") << "[]";
  EXPECT_TRUE(ContentFolder::holdsContent(dir));
  fs::remove_all(dir);
}

TEST(ContentFolder, TheTestsFindTheSourceTreesDataAndTheSetFolderWins) {
  fs::path found = ContentFolder::path();
  ASSERT_FALSE(found.empty()) << "a test in its build tree finds the source's data";
  EXPECT_TRUE(ContentFolder::holdsContent(found));
  ContentFolder::setPath("/elsewhere");
  EXPECT_EQ(ContentFolder::file("levels/1_1.json"), fs::path("/elsewhere/levels/1_1.json"));
  // An empty path drops the override and brings the search back.
  ContentFolder::setPath({});
  EXPECT_EQ(ContentFolder::path(), found);
}

}  // namespace
}  // namespace ape::test
