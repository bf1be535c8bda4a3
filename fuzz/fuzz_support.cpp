#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace ape::fuzz {

void quietLog() {
  Log::setSink([](LogLevel, std::string_view) {});
}

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    // fuzz/run names a memory-backed folder (the store harness syncs its files) and
    // removes it afterwards; without it, one under the temporary folder.
    const char* given = std::getenv("APETRUCK_FUZZ_SCRATCH");
    std::filesystem::path d = given != nullptr
                                  ? std::filesystem::path(given)
                                  : std::filesystem::temp_directory_path() /
                                        ("apetruck-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::filesystem::path writeInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::filesystem::path file = scratch() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace ape::fuzz
