#include "platform/core/content_folder.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace ape {
namespace {

std::filesystem::path& setFolder() {
  static std::filesystem::path folder;
  return folder;
}

// The running executable, through the kernel's link; empty where there is none.
std::filesystem::path executablePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

// True when `path` lies inside `folder` (both made canonical where they exist).
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  std::filesystem::path f = std::filesystem::weakly_canonical(folder, ec);
  if (ec || f.empty()) return false;
  auto [fEnd, pIt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return fEnd == f.end();
}

ContentFolder::Search currentSearch() {
  ContentFolder::Search s;
  s.override = setFolder();
  if (s.override.empty()) {
    if (const char* d = std::getenv("APETRUCK_CONTENT_DIR"); d != nullptr && *d != '\0') {
      s.override = d;
    }
  }
  s.executable = executablePath();
#if defined(APETRUCK_BUILD_TREE) && defined(APETRUCK_SOURCE_DATA)
  s.inBuildTree = !s.executable.empty() && inside(s.executable, APETRUCK_BUILD_TREE);
  s.sourceData = APETRUCK_SOURCE_DATA;
#endif
  s.xdgDataDirs = std::getenv("XDG_DATA_DIRS");
  return s;
}

// The search outside the override gives the same answer for the whole process: it is done
// once, as every loader asks for the folder.
std::filesystem::path searched() {
  static std::once_flag once;
  static std::filesystem::path found;
  std::call_once(once, [] {
    ContentFolder::Search s = currentSearch();
    s.override.clear();
    for (const auto& c : ContentFolder::candidates(s)) {
      if (ContentFolder::holdsContent(c)) {
        found = c;
        break;
      }
    }
  });
  return found;
}

}  // namespace

std::vector<std::filesystem::path> ContentFolder::candidates(const Search& search) {
  std::vector<std::filesystem::path> out;
  if (!search.override.empty()) {
    // An explicit folder is the only one tried: a mistyped one must not quietly fall back.
    out.push_back(search.override);
    return out;
  }
  if (!search.executable.empty()) {
    out.push_back(search.executable.parent_path().parent_path() / "share" / "apetruck");
  }
  if (search.inBuildTree && !search.sourceData.empty()) out.push_back(search.sourceData);
  std::string dirs = search.xdgDataDirs != nullptr && *search.xdgDataDirs != '\0'
                         ? search.xdgDataDirs
                         : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path base = dirs.substr(start, end - start);
    // Relative entries are ignored, as the XDG rules say.
    if (base.is_absolute()) out.push_back(base / "apetruck");
    start = end + 1;
  }
  return out;
}

std::vector<std::filesystem::path> ContentFolder::candidates() {
  return candidates(currentSearch());
}

bool ContentFolder::holdsContent(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / "vehicles.json", ec);
}

std::filesystem::path ContentFolder::path() {
  if (!setFolder().empty()) return setFolder();
  if (const char* d = std::getenv("APETRUCK_CONTENT_DIR"); d != nullptr && *d != '\0') return d;
  return searched();
}

std::filesystem::path ContentFolder::file(std::string_view relative) {
  return path() / relative;
}

void ContentFolder::setPath(std::filesystem::path folder) {
  setFolder() = std::move(folder);
}

}  // namespace ape
