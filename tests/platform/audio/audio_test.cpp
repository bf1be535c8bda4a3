// Sound through OpenAL Soft's loopback device: each frame renders exactly that frame's
// samples, so what the mixer plays can be checked sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// A 440 Hz tone of `seconds`, mono, amplitude 8000.
AudioClipRef tone(float seconds, int rate = 22050) {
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

Loudness measure(const std::vector<std::int16_t>& s) {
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

struct AudioTest : ::testing::Test {
  TestWorld world;
  AudioMixer mixer{AudioMixer::Mode::Loopback};
  Runtime::SubsystemScope mixing{world.runtime(), mixer};
  GameObject* ears = nullptr;

  AudioTest() {
    mixer.setRecording(true);
    ears = GameObject::create("Ears");
    ears->addComponent<AudioListener>();
  }

  AudioSource& source(const AudioClipRef& clip) {
    auto& s = GameObject::create("Speaker")->addComponent<AudioSource>();
    s.clip = clip;
    return s;
  }

  Loudness play(AudioSource& s, float seconds) {
    s.play();
    world.seconds(seconds);
    return measure(mixer.takeRendered());
  }
};

TEST_F(AudioTest, ClipPlaysThenStopsAtItsEnd) {
  ASSERT_TRUE(mixer.working());
  AudioSource& s = source(tone(0.5f));
  s.play();
  world.seconds(0.45f);
  EXPECT_TRUE(s.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(s.isPlaying()) << "ends with its clip";
  Loudness l = measure(mixer.takeRendered());
  EXPECT_NEAR(static_cast<double>(l.soundingFrames), 0.5 * AudioMixer::kLoopbackRate,
              0.03 * AudioMixer::kLoopbackRate);
  EXPECT_NEAR(l.left, l.right, 0.02 * l.left) << "a flat sound is centred";
}

TEST_F(AudioTest, VolumeScalesAndPitchTwoHalvesTheLength) {
  AudioSource& s = source(tone(0.4f));
  Loudness full = play(s, 0.6f);
  s.volume = 0.5f;
  Loudness half = play(s, 0.6f);
  EXPECT_NEAR(half.left / full.left, 0.5, 0.05);
  s.volume = 1.0f;
  s.pitch = 2.0f;
  Loudness fast = play(s, 0.6f);
  EXPECT_NEAR(static_cast<double>(fast.soundingFrames) / static_cast<double>(full.soundingFrames),
              0.5, 0.05);
}

TEST_F(AudioTest, MuteAndAPausedListenerAreSilence) {
  // The output is dithered, so silence is a sample or two of noise at most.
  constexpr int kSilence = 4;
  AudioSource& s = source(tone(0.3f));
  s.mute = true;
  EXPECT_LT(play(s, 0.2f).peak, kSilence);
  s.mute = false;
  AudioListener::setPause(true);
  EXPECT_LT(play(s, 0.2f).peak, kSilence);
  EXPECT_TRUE(s.isPlaying()) << "paused, not ended";
  AudioListener::setPause(false);
  AudioListener::setVolume(0.0f);
  EXPECT_LT(play(s, 0.2f).peak, kSilence);
  AudioListener::setVolume(1.0f);
  EXPECT_GT(play(s, 0.2f).peak, 4000);
}

TEST_F(AudioTest, ASourceOnTheLeftIsLouderOnTheLeft) {
  AudioSource& s = source(tone(0.3f));
  s.spatialBlend = 1.0f;
  s.transform().setPosition(ears->transform().position() - ears->transform().right() * 5.0f);
  Loudness l = play(s, 0.3f);
  EXPECT_GT(l.left, 2 * l.right);
  s.transform().setPosition({5, 0, 0});
  Loudness r = play(s, 0.3f);
  EXPECT_GT(r.right, 2 * r.left);
}

TEST_F(AudioTest, OneShotsMixOverTheClip) {
  AudioSource& s = source(tone(0.5f));
  Loudness alone = play(s, 0.2f);
  s.play();
  s.playOneShot(tone(0.5f));
  world.seconds(0.2f);
  Loudness both = measure(mixer.takeRendered());
  EXPECT_GT(both.left, 1.5 * alone.left);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndASilentClipStillEndsOnTime) {
  AudioSource& looped = source(tone(0.1f));
  looped.loop = true;
  looped.play();
  world.seconds(0.5f);
  EXPECT_TRUE(looped.isPlaying());
  looped.loop = false;  // the current pass is the last
  world.seconds(0.2f);
  EXPECT_FALSE(looped.isPlaying());

  AudioSource& quiet = source(makeClip("placeholder", 0.25f));
  quiet.play();
  world.seconds(0.2f);
  EXPECT_TRUE(quiet.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(quiet.isPlaying());
}

}  // namespace
}  // namespace ape::test
