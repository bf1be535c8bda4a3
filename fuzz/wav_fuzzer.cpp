// The WAV reader on any bytes: it returns a clip or an error, promptly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  auto clip = ape::AudioClip::parseWav(bytes, "fuzz.wav", error);
  if (!clip && error.empty()) __builtin_trap();  // a refused file always says why
  if (clip && clip->channels > 0 &&
      clip->samples.size() % static_cast<std::size_t>(clip->channels) != 0) {
    __builtin_trap();  // interleaved samples come in whole frames
  }
  return 0;
}
