#pragma once
// AudioClip: a sound asset, 16-bit PCM, shared by every source that plays it. A long clip
// (the music) is not held whole: it names where its samples lie in its file, and the mixer
// reads them in pieces while it plays (AudioStreamReader).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ape {

struct AudioClip {
  std::string name;
  float duration = 0.0f;  // seconds
  int channels = 1;       // 1 mono, 2 stereo
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;  // interleaved; empty for a silent or a streamed clip

  // Where a streamed clip's samples lie; empty for a clip held in memory.
  struct Stream {
    std::filesystem::path file;
    std::uint64_t dataOffset = 0;  // byte of the first sample in the file
    std::size_t frames = 0;        // sample frames (one sample per channel each)
  };
  std::optional<Stream> stream;

  // Clips longer than this (seconds) are streamed by loadWav.
  static constexpr float kStreamAboveSeconds = 20.0f;

  bool streamed() const { return stream.has_value(); }
  // Sample frames, held or streamed.
  std::size_t frameCount() const;

  // Reads a WAV file (16-bit PCM, mono or stereo, any rate). One longer than
  // `streamAboveSeconds` is checked the same way but only its layout is read: it streams.
  // On failure returns nullptr and sets `error` to a sentence naming the file and what is
  // wrong with it.
  static std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& path, std::string& error,
                                            float streamAboveSeconds = kStreamAboveSeconds);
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
