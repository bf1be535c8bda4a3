// The level reader on any bytes, as a level file and as the intro's file: either a level
// or a DataFileError that names the file.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scenes/level_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = ape::fuzz::writeInput("2_3.json", data, size);
  ape::LevelData level;
  auto error = ape::loadLevel(file, level);
  if (error && error->file.empty()) __builtin_trap();  // a fault always names its file
  ape::IntroData intro;
  (void)ape::loadIntro(file, intro);
  return 0;
}
