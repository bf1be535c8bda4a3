#pragma once
// Things a player's machine can have where the game expects one of its files: a folder, a
// pipe (which blocks a reader with no writer), a link to an endless device, and a regular
// file too large for its kind (sparse, so it costs no disk). Each loader's tests run its
// table of these.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ape::test {

struct HostileFile {
  std::string what;
  // Puts the thing at `path` (which must not exist yet).
  void (*make)(const std::filesystem::path& path, std::uintmax_t tooLarge);
};

// A folder, a pipe, a link to /dev/zero and a regular file of `tooLarge` bytes.
const std::vector<HostileFile>& hostileFiles();

}  // namespace ape::test
