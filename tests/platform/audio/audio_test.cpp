// Sound through OpenAL Soft's loopback device: each frame renders exactly that frame's
// samples, so what the mixer plays can be checked sample by sample.
#include <gtest/gtest.h>

#include "tests/platform/audio/audio_fixture.h"

namespace ape::test {
namespace {

// Builds its world with recording on, so every frame leaves samples in the mixer for measure to
// add up.
struct AudioTest : ::testing::Test, AudioWorld {
  AudioTest() : AudioWorld(true) {}

  // Rendered samples are taken after each run, and the tests compare one call with the next, so a
  // measurement must hold only the samples of its own run.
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
  // 0.45 s and then 0.55 s bracket the end of the 0.5 s clip.
  world.seconds(0.45f);
  EXPECT_TRUE(s.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(s.isPlaying()) << "ends with its clip";
  Loudness l = measure(mixer.takeRendered());
  // The tolerance is 30 ms of frames, which also leaves room for the zero crossings of the tone
  // that measure does not count.
  EXPECT_NEAR(static_cast<double>(l.soundingFrames), 0.5 * AudioMixer::kLoopbackRate,
              0.03 * AudioMixer::kLoopbackRate);
  EXPECT_NEAR(l.left, l.right, 0.02 * l.left) << "a flat sound is centred";
}

TEST_F(AudioTest, VolumeScalesAndPitchTwoHalvesTheLength) {
  AudioSource& s = source(tone(0.4f));
  // 0.6 s outlasts the 0.4 s clip, so each run holds all of it. At pitch 2 it sounds for 0.2 s,
  // half as many frames.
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
  // Half the tone's amplitude of 8000, which shows that the settings caused the silence before and
  // not a broken source.
  EXPECT_GT(play(s, 0.2f).peak, 4000);
}

TEST_F(AudioTest, ASourceOnTheLeftIsLouderOnTheLeft) {
  AudioSource& s = source(tone(0.3f));
  // Position matters to the panning only with the blend turned to spatial.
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
  // Restarting the clip beside the one-shot starts two equal tones in the same frame, so they
  // should add up to nearly twice the loudness.
  s.play();
  s.playOneShot(tone(0.5f));
  world.seconds(0.2f);
  Loudness both = measure(mixer.takeRendered());
  EXPECT_GT(both.left, 1.5 * alone.left);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndASilentClipStillEndsOnTime) {
  AudioSource& looped = source(tone(0.1f));
  // 0.5 s is five passes of the 0.1 s clip.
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

// A streamed clip is heard as the same clip held whole, through many refills of its queue,
// ends on time, and loops on past its end.
TEST_F(AudioTest, AStreamedClipSoundsAsItWouldHeldWhole) {
  ScratchFolder folder;
  AudioClipRef held = tone(4.0f, 16000);
  // A level that changes every second, so a piece queued twice or out of order shows.
  for (std::size_t i = 0; i < held->samples.size(); ++i)
    held->samples[i] = static_cast<std::int16_t>(held->samples[i] / (1 + (i / 16000)));
  writeWav(folder.path / "music.wav", *held);
  std::string error;
  AudioClipRef streamed = AudioClip::loadWav(folder.path / "music.wav", error, 1.0f);
  ASSERT_TRUE(streamed && streamed->streamed()) << error;

  AudioSource& a = source(held);
  a.play();
  world.seconds(4.5f);
  EXPECT_FALSE(a.isPlaying());
  std::vector<std::int16_t> whole = mixer.takeRendered();
  AudioSource& b = source(streamed);
  b.play();
  world.seconds(4.5f);
  EXPECT_FALSE(b.isPlaying()) << "ends with its clip";
  std::vector<std::int16_t> piecewise = mixer.takeRendered();
  ASSERT_EQ(piecewise.size(), whole.size());
  int worst = 0;
  for (std::size_t i = 0; i < whole.size(); ++i)
    worst = std::max(worst, std::abs(whole[i] - piecewise[i]));
  EXPECT_LE(worst, 4) << "the same samples, but for the output's dither";

  b.loop = true;
  b.play();
  world.seconds(6.0f);
  EXPECT_TRUE(b.isPlaying());
  std::vector<std::int16_t> looped = mixer.takeRendered();
  std::vector<std::int16_t> secondTime(looped.end() - 2 * AudioMixer::kLoopbackRate, looped.end());
  EXPECT_GT(measure(secondTime).soundingFrames, 0.95 * AudioMixer::kLoopbackRate)
      << "sounding in its second time round";
}

}  // namespace
}  // namespace ape::test
