#pragma once
// CacheFolder: where the game keeps what it can always make again (the navigation meshes it
// built): $XDG_CACHE_HOME/apetruck, else ~/.cache/apetruck. Losing it costs only time.

#include <filesystem>

namespace ape {

class CacheFolder {
 public:
  // The folder for these environment values (either may be null or empty). A relative
  // XDG_CACHE_HOME is ignored, as the XDG rules say. With neither usable it is empty: the
  // game then keeps no cache.
  static std::filesystem::path resolve(const char* xdgCacheHome, const char* home);
  // The folder for the current environment.
  static std::filesystem::path path();
};

}  // namespace ape
