#pragma once
// AudioClip: a sound asset, 16-bit PCM, shared by every source that plays it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ape {

struct AudioClip {
  std::string name;
  float duration = 0.0f;  // seconds
  int channels = 1;       // 1 mono, 2 stereo
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;  // interleaved; empty for a silent clip

  // Reads a WAV file (16-bit PCM, mono or stereo, any rate). On failure returns nullptr
  // and sets `error` to a sentence naming the file and what is wrong with it.
  static std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path, std::string& error);
  // The same from bytes already in memory; `name` is used in errors.
  static std::shared_ptr<AudioClip> parseWav(const std::vector<std::uint8_t>& bytes,
                                             const std::string& name, std::string& error);
};

using AudioClipRef = std::shared_ptr<AudioClip>;

// A silent clip of the given length (a placeholder, or a timing-only clip in tests).
inline AudioClipRef makeClip(std::string name, float duration) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->duration = duration;
  return c;
}

}  // namespace ape
