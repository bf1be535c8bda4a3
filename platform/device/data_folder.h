#pragma once
// DataFolder: where the game keeps what it writes (the saved store, the analytics log,
// the device identifier). $XDG_DATA_HOME/apetruck, else ~/.local/share/apetruck; the
// command line's --data-dir replaces it for the run: the folder belongs to the current
// runtime, and the environment is read when the run asks for it.

#include <filesystem>
#include <string_view>

namespace ape {

class DataFolder {
 public:
  // The folder for these environment values (either may be null or empty). A relative
  // XDG_DATA_HOME is ignored, as the XDG rules say. With neither usable it is
  // "apetruck-data" under the working directory.
  static std::filesystem::path resolve(const char* xdgDataHome, const char* home);

  // The current run's override when set, else the folder for the current environment.
  static std::filesystem::path path();
  // Replaces the current run's folder (--data-dir); an empty path restores the default.
  static void setPath(std::filesystem::path folder);

  // Creates the folder when missing. False (and a logged error) when it cannot be made.
  static bool ensure();
  // `name` inside the folder, creating the folder first.
  static std::filesystem::path file(std::string_view name);
};

}  // namespace ape
