/*
 * Builds the cache path from environment values without touching the disk.
 */
#include "platform/device/cache_folder.h"

#include <cstdlib>

namespace ape {

std::filesystem::path CacheFolder::resolve(const char* xdgCacheHome, const char* home) {
  if (xdgCacheHome != nullptr && *xdgCacheHome != '\0') {
    std::filesystem::path base(xdgCacheHome);
    if (base.is_absolute()) return base / "apetruck";
  }
  // Reached for a relative first value too: "cache" with home "/home/a" gives
  // "/home/a/.cache/apetruck".
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".cache" / "apetruck";
  return {};
}

std::filesystem::path CacheFolder::path() {
  return resolve(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

}  // namespace ape
