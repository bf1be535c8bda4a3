// The options panel: the switches and boxes shown from the saved store, every click saved
// at once and applied to the sound controller, and the settings read back after a restart.

#include <gtest/gtest.h>

#include <filesystem>

#include "menu/options_ui_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds an options panel by hand beside a sound controller, then clicks its switches and checks
// the images, the saved keys and what the audio source does. buildOptions returns these pointers
// into the objects it made, which belong to the TestWorld, so an Options must not be used after
// its world is gone. The restart test runs two worlds one after the other over the same store
// file, which is the only thing that passes between them.
struct Options {
  OptionsUIController* options = nullptr;
  AudioSource* music = nullptr;
  Image* musicSwitch = nullptr;
  Image* soundSwitch = nullptr;
  Image* tilt = nullptr;
  Image* buttons = nullptr;
};

// Call it inside world.build, and run a frame before checking anything, so that the components
// have started. The images are plain children assigned to the panel by hand; the sound controller
// is not assigned, and the panel's soundController is set by the time the tests use it.
Options buildOptions() {
  Options o;
  GameObject* sound = GameObject::create("Sound");
  // This one source carries both the looping music and the click one-shots, so the tests watch
  // both through o.music.
  o.music = &sound->addComponent<AudioSource>();
  o.music->loop = true;
  auto& controller = sound->addComponent<SoundController>();
  controller.menu_music_clip = makeClip("menu", 1.0f);
  controller.btn_sound_clip = makeClip("click", 0.1f);
  GameObject* panel = GameObject::create("Options");
  o.options = &panel->addComponent<OptionsUIController>();
  o.musicSwitch = &GameObject::create("Music", panel)->addComponent<Image>();
  o.soundSwitch = &GameObject::create("SoundFx", panel)->addComponent<Image>();
  o.tilt = &GameObject::create("Tilt", panel)->addComponent<Image>();
  o.buttons = &GameObject::create("Buttons", panel)->addComponent<Image>();
  o.options->music_Img = o.musicSwitch;
  o.options->sound_Img = o.soundSwitch;
  o.options->tilt_Img = o.tilt;
  o.options->button_Img = o.buttons;
  return o;
}

// objCreated is static and survives a world. It is cleared on both sides so that the
// SoundController of the next world starts as the first one.
struct OptionsTest : ::testing::Test {
  OptionsTest() { SoundController::objCreated = false; }
  ~OptionsTest() override { SoundController::objCreated = false; }
};

TEST_F(OptionsTest, FirstStartShowsEverythingOnAndWritesOnlyTheSwitches) {
  TestWorld world;
  Options o;
  world.build([&] { o = buildOptions(); });
  world.frame();
  EXPECT_EQ(o.musicSwitch->sprite, o.options->btnOn_Img);
  EXPECT_EQ(o.soundSwitch->sprite, o.options->btnOn_Img);
  EXPECT_TRUE(world.prefs().hasKey(PrefKeys::music));
  EXPECT_TRUE(world.prefs().hasKey(PrefKeys::sound));
  // The fallback of 5 shows that the 0 was really stored and is not just a default.
  EXPECT_EQ(world.prefs().getInt(PrefKeys::music, 5), 0);
  EXPECT_EQ(o.buttons->sprite, o.options->checkboxOn);
  EXPECT_EQ(o.tilt->sprite, o.options->checkboxOff);
  // Buttons are shown as the default control, but the choice is not saved until a box is clicked.
  EXPECT_FALSE(world.prefs().hasKey(PrefKeys::vehicleControl));

  o.options->CheckBoxClicked("tilt");
  // A second click on the same box must leave it chosen: the boxes select and do not toggle.
  o.options->CheckBoxClicked("tilt");
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
  EXPECT_EQ(o.tilt->sprite, o.options->checkboxOn);
  EXPECT_EQ(o.buttons->sprite, o.options->checkboxOff);
  // A name other than "tilt" selects the buttons.
  o.options->CheckBoxClicked("anything");
  EXPECT_EQ(Constants::GetVehicleControl(), "buttons");
}

TEST_F(OptionsTest, BackReleasesTheAssetsNothingUses) {
  TestWorld world;
  Options o;
  world.build([&] { o = buildOptions(); });
  world.frame();
  LogLevel before = Log::minimumLevel();
  // The message is logged at a low level, so the threshold is lowered for the capture and put back
  // afterwards, as it is shared by the whole process.
  Log::setMinimumLevel(LogLevel::Debug);
  LogCapture log;
  o.options->BackPressed();
  Log::setMinimumLevel(before);
  EXPECT_TRUE(log.contains("releaseUnusedAssets"));
}

TEST_F(OptionsTest, SwitchesAreAppliedAtOnceAndReadBackAfterARestart) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("apetruck-options-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ".db");
  // A file left by an earlier run with the same seed would bring its settings along.
  std::filesystem::remove(file);
  {
    TestWorld world;
    AudioMixer mixer{AudioMixer::Mode::Loopback};
    Runtime::SubsystemScope mixing{world.runtime(), mixer};
    std::unique_ptr<Prefs> saved = Prefs::openFile(file);
    // Replaces the store of the TestWorld with the file. The installed pointer does not own it, so
    // it is taken out again before saved is destroyed.
    Prefs::install(saved.get());
    Options o;
    world.build([&] { o = buildOptions(); });
    world.frame();
    o.options->soundController->MenuMusicPlay();  // as the menu starts it
    ASSERT_TRUE(o.music->isPlaying());
    o.options->MusicClicked();
    EXPECT_FALSE(o.music->isPlaying()) << "music off stops it at once";
    EXPECT_EQ(o.musicSwitch->sprite, o.options->btnOff_Img);
    o.options->MusicClicked();
    EXPECT_TRUE(o.music->isPlaying()) << "music on plays the menu music";
    EXPECT_EQ(o.music->clip->name, "menu");
    // The third click leaves music off, so 1 is what the second world must read.
    o.options->MusicClicked();
    // Empties the list of one-shots, so that whatever is found next comes from SoundClicked alone.
    o.music->takeOneShots();
    o.options->SoundClicked();
    EXPECT_FALSE(Constants::isSoundOn());
    EXPECT_TRUE(o.music->takeOneShots().empty()) << "switching sound off is silent";
    o.options->CheckBoxClicked("tilt");
    // Puts the settings on disk before the world ends, as the next block opens the file anew.
    saved->commit();
    Prefs::install(nullptr);
  }
  SoundController::objCreated = false;  // a new process
  {
    TestWorld world;
    AudioMixer mixer{AudioMixer::Mode::Loopback};
    Runtime::SubsystemScope mixing{world.runtime(), mixer};
    std::unique_ptr<Prefs> saved = Prefs::openFile(file);
    Prefs::install(saved.get());
    // Checked before the panel is built, so the values come from the file and not from the panel's
    // own first write. 1 means off.
    EXPECT_EQ(saved->getInt(PrefKeys::music), 1);
    EXPECT_EQ(saved->getInt(PrefKeys::sound), 1);
    Options o;
    world.build([&] { o = buildOptions(); });
    world.frame();
    EXPECT_EQ(o.musicSwitch->sprite, o.options->btnOff_Img);
    EXPECT_EQ(o.soundSwitch->sprite, o.options->btnOff_Img);
    EXPECT_EQ(o.tilt->sprite, o.options->checkboxOn);
    // The sound controller obeys the stored switches: no music, no click.
    ASSERT_TRUE(o.options->soundController);
    o.options->soundController->MenuMusicPlay();
    EXPECT_FALSE(o.music->isPlaying());
    o.music->takeOneShots();
    o.options->SoundClicked();
    EXPECT_TRUE(Constants::isSoundOn());
    // The new state applies before the click is played: switching on is heard once, while
    // switching off above gave no sound.
    EXPECT_EQ(o.music->takeOneShots().size(), 1u) << "switching sound on clicks";
    Prefs::install(nullptr);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace ape::test
