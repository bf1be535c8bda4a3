/*
 * Drives a SoundController and its one AudioSource through a loopback mixer and checks how music,
 * jingles and effects share that source. Music and jingles take over the source's clip, while
 * button, crash and greeting sounds arrive as one-shots, read back through takeOneShots(). The on
 * and off switches come from Constants, where 0 means on. The static objCreated flag outlives a
 * test, so the fixture clears it before building and again when done.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "shell/constants.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct SoundControllerTest : ::testing::Test {
  TestWorld world;
  AudioMixer mixer{AudioMixer::Mode::Loopback};
  // Uses both members above it. Members are destroyed in reverse order, so the scope ends while
  // the mixer and the runtime still exist.
  Runtime::SubsystemScope mixing{world.runtime(), mixer};
  SoundController* sound = nullptr;
  AudioSource* source = nullptr;

  SoundControllerTest() {
    // Must come before make(): a flag left set by an earlier test would mark this controller as a
    // latecomer, and latecomers remove themselves.
    SoundController::objCreated = false;
    world.build([&] { std::tie(sound, source) = make("Sound"); });
  }
  ~SoundControllerTest() override { SoundController::objCreated = false; }

  std::pair<SoundController*, AudioSource*> make(const std::string& name) {
    GameObject* o = GameObject::create(name);
    AudioSource& s = o->addComponent<AudioSource>();
    s.loop = true;  // the scene's source starts looping
    SoundController& c = o->addComponent<SoundController>();
    // The constructor calls this inside world.build, so the controller wakes with its clips
    // already in place. TrafficSoundsList stays empty, which the empty-list test depends on.
    c.menu_music_clip = makeClip("menu", 1.0f);
    c.ingame_music_clip = makeClip("ingame", 1.0f);
    c.btn_sound_clip = makeClip("click", 0.1f);
    c.level_complete = makeClip("win", 0.5f);
    c.game_over = makeClip("lose", 0.5f);
    c.carCrash = makeClip("crash", 0.2f);
    c.CrashSoundsList = {makeClip("crashA", 0.2f), makeClip("crashB", 0.2f)};
    c.GreetingSoundsList = {makeClip("hello", 0.2f)};
    return {&c, &s};
  }
};

TEST_F(SoundControllerTest, SoundOffSilencesEffectsButNotMusic) {
  Constants::setSound(1);
  sound->ButtonSoundPlay();
  EXPECT_TRUE(source->takeOneShots().empty());
  // The jingle plays through the source's clip and is heard although sound is off; the switch held
  // back the button's one-shot above.
  sound->LevelCompleteSound();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip->name, "win");

  Constants::setSound(0);
  sound->ButtonSoundPlay();
  auto shots = source->takeOneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip->name, "click");
}

TEST_F(SoundControllerTest, MusicSwitchStopsAndRestartsTheMenuMusic) {
  sound->MenuMusicPlay();
  world.seconds(0.5f);
  Constants::setMusic(1);
  sound->StopMusicCheck();
  EXPECT_FALSE(source->isPlaying());
  sound->IngameMusicPlay();
  EXPECT_FALSE(source->isPlaying()) << "music is off";
  Constants::setMusic(0);
  unsigned before = source->playRequests();
  // The same call stops the source when music is off and starts it when music is on. The in-game
  // request refused in between is not remembered, so the menu clip is what returns.
  sound->StopMusicCheck();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip->name, "menu");
  EXPECT_EQ(source->playRequests(), before + 1) << "from the beginning";
}

TEST_F(SoundControllerTest, MusicLoopsThroughEffectsAndJinglesPlayOnce) {
  sound->MenuMusicPlay();
  // The clip lasts 1 s, so it would have ended long before 2.5 s if the source did not loop.
  world.seconds(2.5f);
  EXPECT_TRUE(source->isPlaying()) << "the source loops the music";
  sound->CrashSound();
  sound->CarCrashSoundPlay();
  EXPECT_EQ(source->takeOneShots().size(), 2u);
  world.seconds(2.5f);
  EXPECT_TRUE(source->isPlaying()) << "a crash sound leaves the music looping";
  sound->LevelCompleteSound();
  // Just past the 0.5 s clip. The jingle has to play without looping on a source that was looping,
  // and the next music has to loop again.
  world.seconds(0.6f);
  EXPECT_FALSE(source->isPlaying()) << "a jingle plays once";
  sound->IngameMusicPlay();
  world.seconds(2.5f);
  EXPECT_TRUE(source->isPlaying()) << "music loops again whenever it plays";
}

TEST_F(SoundControllerTest, GreetingLeavesTheLoopAlone) {
  sound->GreetingSound();
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->takeOneShots().size(), 1u);
}

TEST_F(SoundControllerTest, TheFirstControllerKeepsTheRunAndLaterOnesLeave) {
  Scenes::add("Next", [this] { make("Sound2"); });
  sound->MenuMusicPlay();
  // Pausing and muting the listener first gives the last checks their meaning: they pass only if
  // the change of scene restores both.
  AudioListener::setPause(true);
  AudioListener::setVolume(0.0f);
  // Taken before the load so that survival can be tested afterwards; a raw pointer could not tell
  // whether its controller is gone.
  Ref<SoundController> first = sound;
  Scenes::load("Next");
  world.frame();
  world.frame();
  EXPECT_TRUE(first) << "survives the load";
  EXPECT_TRUE(first->getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(GameObject::find("Sound2"), nullptr) << "the newcomer removed itself";
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(findObjectsOfType<SoundController>().size(), 1u);
}

TEST_F(SoundControllerTest, AnEmptyListIsReportedOnceAndSkipped) {
  LogCapture log;
  sound->TrafficSound();
  sound->TrafficSound();
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.contains("TrafficSoundsList"));
  EXPECT_TRUE(source->takeOneShots().empty());
  EXPECT_TRUE(source->loop) << "nothing played, nothing changed";
}

TEST_F(SoundControllerTest, RandomPicksReachEveryClip) {
  std::set<std::string> picked;
  // With an even pick between two clips, the chance that 50 draws miss one of them is 1 in 2^49.
  for (int i = 0; i < 50; ++i) {
    sound->CrashSound();
    for (auto& shot : source->takeOneShots())
      picked.insert(shot.clip->name);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"crashA", "crashB"}));
}

}  // namespace
}  // namespace ape::test
