// The mixer's timing rules hold whether it renders samples or only advances its clocks,
// and only live sources (enabled, on active objects) play.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/core/behaviour.h"
#include "tests/platform/audio/audio_fixture.h"

namespace ape::test {
namespace {

// Parameter: true renders every frame's samples, false advances the clocks only.
struct AudioTimingTest : ::testing::TestWithParam<bool>, AudioWorld {
  // gtest sets the parameter before it constructs the fixture, so GetParam can already choose the
  // mixer's mode here.
  AudioTimingTest() : AudioWorld(GetParam()) {}
};

// Becomes the last part of each test's name, so a failure shows which mode broke.
std::string modeName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Rendered" : "TimeOnly";
}

TEST_P(AudioTimingTest, AClipEndsAfterItsLengthOverItsPitchAndThePauseHoldsIt) {
  AudioSource& s = source(tone(0.5f));
  s.play();
  world.seconds(0.45f);
  EXPECT_TRUE(s.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(s.isPlaying());
  // takeRendered has to be empty exactly when the parameter is false, hence the comparison with
  // its negation.
  EXPECT_EQ(mixer.takeRendered().empty(), !GetParam()) << "samples only when asked for";

  s.pitch = 2.0f;
  s.play();
  // At pitch 2 the 0.5 s clip lasts 0.25 s, between the checks at 0.2 s and 0.3 s.
  world.seconds(0.2f);
  EXPECT_TRUE(s.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(s.isPlaying()) << "twice as fast, half as long";

  s.pitch = 1.0f;
  s.play();
  world.seconds(0.2f);
  AudioListener::setPause(true);
  // The pause is twice as long as the clip. Only 0.2 s before it and 0.25 s after it count, so the
  // clip is at 0.45 s when checked again and ends within the next 0.1 s.
  world.seconds(1.0f);
  EXPECT_TRUE(s.isPlaying()) << "held, not ended";
  AudioListener::setPause(false);
  world.seconds(0.25f);
  EXPECT_TRUE(s.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_P(AudioTimingTest, LoopsRestartsStopsAndSilentClips) {
  AudioSource& looped = source(tone(0.1f));
  looped.loop = true;
  looped.play();
  world.seconds(0.5f);
  EXPECT_TRUE(looped.isPlaying());
  looped.loop = false;  // the current pass is the last
  world.seconds(0.2f);
  EXPECT_FALSE(looped.isPlaying());

  AudioSource& s = source(tone(0.5f));
  s.play();
  world.seconds(0.3f);
  s.play();  // from the start again
  // Without the restart the clip would be at 0.75 s, past its end. The single voice counted below
  // shows that play replaced the running voice and did not add a second one.
  world.seconds(0.45f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 1);
  s.stop();
  world.frame();
  EXPECT_EQ(mixer.playingVoices(), 0);

  AudioSource& quiet = source(makeClip("placeholder", 0.25f));
  quiet.play();
  world.seconds(0.2f);
  EXPECT_TRUE(quiet.isPlaying());
  world.seconds(0.1f);
  EXPECT_FALSE(quiet.isPlaying());
}

// Runs the action listed for each of its frames from its Update, in the middle of a frame.
struct FrameScript : Behaviour {
  // Keyed by the number of Updates this script has already had, so key 3 acts in the fourth frame.
  std::map<int, std::function<void()>> actions;
  int frame = 0;
  void Update() override {
    // The counter advances whether or not an action is found, so each action runs at most once.
    if (auto it = actions.find(frame++); it != actions.end()) it->second();
  }
};

// Each case changes a source from inside an Update and writes down six frames as a string, which
// fixes the exact frame in which the sound starts or stops.
TEST_P(AudioTimingTest, ASourcePlaysExactlyInTheFramesItIsLive) {
  struct Case {
    const char* what;
    // False where the script makes its own source and the one passed in must stay quiet.
    bool startsPlaying;
    // The actions hold the source by reference, so they may run only while its world exists.
    std::function<std::map<int, std::function<void()>>(AudioSource&)> script;
    const char* heard;  // one letter per frame: x heard, . silent
  };
  const Case
      cases[] =
          {
              {"disabled", true,
               [](AudioSource& s) -> std::map<int, std::function<void()>> {
                 // The action runs in the Update of frame 3 and that same frame is already silent,
                 // so the mixer must look at the source after the Updates.
                 return {{3, [&s] { s.setEnabled(false); }}};
               },
               "xxx..."},
              {"object deactivated", true,
               [](AudioSource& s) -> std::map<int, std::function<void()>> {
                 return {{3, [&s] { s.gameObject().setActive(false); }}};
               },
               "xxx..."},
              {"destroyed (live until the frame ends)", true,
               [](AudioSource& s) -> std::map<int, std::function<void()>> {
                 // Destruction waits for the end of the frame, so frame 3 is still heard, one more
                 // than when the source is disabled.
                 return {{3, [&s] { destroy(&s.gameObject()); }}};
               },
               "xxxx.."},
              {"disabled, then enabled and played", true,
               [](AudioSource& s) -> std::map<int, std::function<void()>> {
                 // Disabling ends the playback for good. The sound returns in frame 4 because play
                 // follows the enabling, as the next case shows by leaving it out.
                 return {{1, [&s] { s.setEnabled(false); }}, {4, [&s] {
                                                                s.setEnabled(true);
                                                                s.play();
                                                              }}};
               },
               "x...xx"},
              {"enabled again without play stays quiet", true,
               [](AudioSource& s) -> std::map<int, std::function<void()>> {
                 return {{1, [&s] { s.setEnabled(false); }}, {2, [&s] { s.setEnabled(true); }}};
               },
               "x....."},
              {"created mid-frame", false,
               [](AudioSource&) -> std::map<int, std::function<void()>> {
                 // A source made during an Update is heard in that same frame. Its 1 s clip easily
                 // outlasts the six frames of about 0.1 s.
                 return {{2, [] {
                            auto& late = GameObject::create("Late")->addComponent<AudioSource>();
                            late.clip = tone(1.0f);
                            late.play();
                          }}};
               },
               "..xxxx"},
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world of its own for each case keeps the voices of earlier cases out of the count.
    AudioWorld w(GetParam());
    AudioSource& s = w.source(tone(1.0f));
    if (c.startsPlaying) s.play();
    auto& script = GameObject::create("Script")->addComponent<FrameScript>();
    script.actions = c.script(s);
    std::string heard;
    for (int f = 0; f < 6; ++f) {
      w.world.frame();
      if (GetParam()) {
        // Taking the samples after every frame leaves just that frame to measure. A count between
        // the two limits gives a question mark, which matches no expected string, so a half-played
        // frame fails.
        Loudness l = measure(w.mixer.takeRendered());
        // A frame is 735 sample frames; a cut or a start may leave a short ramp.
        heard += l.soundingFrames > 600 ? 'x' : l.soundingFrames < 100 ? '.' : '?';
      } else {
        // Without samples the voice count stands in for loudness, and more than one voice fails as
        // a question mark too.
        heard += w.mixer.playingVoices() == 1 ? 'x' : w.mixer.playingVoices() == 0 ? '.' : '?';
      }
    }
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(AudioRecordingTest, RecordingSwitchedOnMidClipHearsTheRest) {
  AudioWorld w(false);
  AudioSource& s = w.source(tone(0.5f));
  s.play();
  w.world.seconds(0.2f);
  // The clock has reached 0.2 s when rendering starts, so 0.3 s of the 0.5 s clip remain. A clip
  // started afresh would give 0.5 s of sound and fail the count.
  w.mixer.setRecording(true);
  w.world.seconds(0.5f);
  EXPECT_FALSE(s.isPlaying());
  Loudness l = measure(w.mixer.takeRendered());
  EXPECT_NEAR(static_cast<double>(l.soundingFrames), 0.3 * AudioMixer::kLoopbackRate,
              0.03 * AudioMixer::kLoopbackRate);
}

// Bool supplies false and true, so each timing test runs once per mode.
INSTANTIATE_TEST_SUITE_P(Modes, AudioTimingTest, ::testing::Bool(), modeName);

}  // namespace
}  // namespace ape::test
