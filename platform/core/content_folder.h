#pragma once
// ContentFolder: where the game's own files are (levels, settings, sounds, the font). It is
// looked for in this order, and the first folder that holds the game's data wins:
//   1. the folder set for the run (--content-dir), else $APETRUCK_CONTENT_DIR;
//   2. ../share/apetruck next to the executable (an installed game: /usr/bin/apetruck finds
//      /usr/share/apetruck, whatever the prefix);
//   3. the data folder of the source tree, for an executable that still sits in the build tree
//      it was built in (a developer's build, the tests);
//   4. apetruck below each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// A folder holds the game's data when it has vehicles.json.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ape {

class ContentFolder {
 public:
  // The content folder; empty when none of the places holds the game's data.
  static std::filesystem::path path();
  // `relative` inside the content folder.
  static std::filesystem::path file(std::string_view relative);
  // Sets the folder for the rest of the process (--content-dir); empty restores the search.
  static void setPath(std::filesystem::path folder);
  // The places searched, in order, for a message when none of them holds the data.
  static std::vector<std::filesystem::path> candidates();
  // Whether `folder` holds the game's data.
  static bool holdsContent(const std::filesystem::path& folder);

  // The search itself, for given inputs: the override (flag or environment), the executable's
  // path, whether it runs from its build tree, the source tree's data folder and
  // $XDG_DATA_DIRS (null or empty: the default).
  struct Search {
    std::filesystem::path override;
    std::filesystem::path executable;
    bool inBuildTree = false;
    std::filesystem::path sourceData;
    const char* xdgDataDirs = nullptr;
  };
  static std::vector<std::filesystem::path> candidates(const Search& search);
};

}  // namespace ape
