#pragma once
// Shared pieces of the audio tests: a test tone, loudness of rendered samples, and a world
// with a mixer on the loopback device and a listener.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "tests/support/test_world.h"

namespace ape::test {

// A 440 Hz tone of `seconds`, mono, amplitude 8000.
inline AudioClipRef tone(float seconds, int rate = 22050) {
  auto c = std::make_shared<AudioClip>();
  c->name = "tone";
  c->sampleRate = rate;
  auto n = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  for (std::size_t i = 0; i < n; ++i) {
    c->samples.push_back(static_cast<std::int16_t>(
        8000 * std::sin(2 * math::kPi * 440 * static_cast<float>(i) / static_cast<float>(rate))));
  }
  c->duration = seconds;
  return c;
}

// Writes a clip held in memory as a 16-bit PCM WAV file.
inline void writeWav(const std::filesystem::path& file, const AudioClip& clip) {
  std::string b;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  auto channels = static_cast<std::uint32_t>(clip.channels);
  auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  b += "RIFF";
  put(36 + dataBytes, 4);
  b += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  b += "data";
  put(dataBytes, 4);
  for (std::int16_t s : clip.samples)
    put(static_cast<std::uint16_t>(s), 2);
  std::ofstream(file, std::ios::binary) << b;
}

// A folder of its own under the system's temporary one, removed with it.
struct ScratchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("apetruck-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

struct Loudness {
  double left = 0, right = 0;
  std::size_t soundingFrames = 0;  // stereo frames louder than near-silence
  int peak = 0;
};

inline Loudness measure(const std::vector<std::int16_t>& s) {
  Loudness l;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    l.left += std::abs(s[i]);
    l.right += std::abs(s[i + 1]);
    if (std::abs(s[i]) + std::abs(s[i + 1]) > 200) ++l.soundingFrames;
    l.peak =
        std::max({l.peak, std::abs(static_cast<int>(s[i])), std::abs(static_cast<int>(s[i + 1]))});
  }
  return l;
}

// A world with a loopback mixer and a listener; `recording` makes the mixer render.
struct AudioWorld {
  TestWorld world;
  AudioMixer mixer{AudioMixer::Mode::Loopback};
  Runtime::SubsystemScope mixing{world.runtime(), mixer};
  GameObject* ears = nullptr;

  explicit AudioWorld(bool recording) {
    mixer.setRecording(recording);
    ears = GameObject::create("Ears");
    ears->addComponent<AudioListener>();
  }

  AudioSource& source(const AudioClipRef& clip) {
    auto& s = GameObject::create("Speaker")->addComponent<AudioSource>();
    s.clip = clip;
    return s;
  }
};

}  // namespace ape::test
