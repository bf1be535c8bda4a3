#pragma once
// Shared pieces of the audio tests: a test tone, loudness of rendered samples, and a world
// with a mixer on the loopback device and a listener.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
