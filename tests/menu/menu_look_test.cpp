// What the menu and end panels show beside their words: the energy meter's number follows
// the saved energy, earned stars are filled icons over their outlines, a locked level
// shows its lock, and the sound switches show their icon for on and off.

#include <gtest/gtest.h>

#include <string>

#include "menu/energy_system.h"
#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "mission/level_complete_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/level_complete_panel.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_kit.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct MenuLookTest : ::testing::Test {
  TestWorld world;

  MenuLookTest() {
    SoundController::objCreated = false;
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
    Scenes::add("MainMenu", [] { buildMainMenuScene(); });
  }
  ~MenuLookTest() override {
    SoundController::objCreated = false;
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
  }

  void openMenu() {
    world.runtime().loadNow("MainMenu");
    world.frame();
  }
  void click(const std::string& path) {
    ASSERT_TRUE(UiPointer::clickPath(path)) << path;
    world.frame();
  }
  Image* image(const std::string& path) {
    GameObject* o = UiPointer::findPath(path);
    return o != nullptr ? o->getComponent<Image>() : nullptr;
  }
  // The image at `path` draws icon `name` where it can be seen.
  bool showsIcon(const std::string& path, const std::string& name) {
    Image* i = image(path);
    return i != nullptr && i->sprite == "icon:" + name && i->color.a > 0.0f;
  }
};

TEST_F(MenuLookTest, TheEnergyNumberFollowsTheSavedEnergy) {
  struct Case {
    float saved, change;
    const char* shown;
  };
  const Case cases[] = {
      {10, 0, "10/10"},    // full
      {10, -3, "7/10"},    // spent
      {4, 2, "6/10"},      // earned back
      {3, -0.5f, "2/10"},  // a part-spent unit does not count
      {0, 0, "0/10"},
  };
  for (const Case& c : cases) {
    world.prefs().setFloat(PrefKeys::energy, c.saved);
    openMenu();
    auto* energy = findObjectOfType<EnergySystem>();
    ASSERT_NE(energy, nullptr);
    ASSERT_TRUE(energy->amount);
    if (c.change != 0) energy->UpdateEnergy(c.change);
    EXPECT_EQ(energy->amount->text, c.shown) << c.saved << " then " << c.change;
    EXPECT_FLOAT_EQ(energy->filler->fillAmount(), (c.saved + c.change) / 10) << "the bar agrees";
  }
}

TEST_F(MenuLookTest, EarnedStarsAreFilledIconsAndALockedLevelShowsItsLock) {
  world.prefs().setInt(PrefKeys::missionModeStars(1, 1), 2);
  openMenu();
  click("MenuCanvas/Home/ModePanel/Mode1");
  const std::string level1 = "MenuCanvas/LevelSelection/Levels/Level1/";
  for (int k = 1; k <= 3; ++k) {
    std::string star = level1 + "Stars/Star" + std::to_string(k);
    std::string outline = level1 + "Stars/Outline" + std::to_string(k);
    EXPECT_EQ(showsIcon(star, "star"), k <= 2) << "star " << k;
    EXPECT_TRUE(showsIcon(outline, "star_outline")) << "the outline of star " << k;
  }
  EXPECT_TRUE(showsIcon("MenuCanvas/LevelSelection/Levels/Level2/Lock/LockIcon", "lock"));
  EXPECT_EQ(UiPointer::findPath(level1 + "Lock"), nullptr) << "an open level has no lock";
}

TEST_F(MenuLookTest, TheSoundSwitchesShowTheirIconForOnAndOff) {
  openMenu();
  click("MenuCanvas/Home/BottomBar/Settings");
  for (const std::string name : {"Music", "Sound"}) {
    std::string lower = name == "Music" ? "music" : "sound";
    std::string icon = "MenuCanvas/OptionsPanel/Box/" + name + "/Icon";
    EXPECT_TRUE(showsIcon(icon, lower)) << name << " on";
    click("MenuCanvas/OptionsPanel/Box/" + name);
    EXPECT_TRUE(showsIcon(icon, lower + "_off")) << name << " off";
    click("MenuCanvas/OptionsPanel/Box/" + name);
    EXPECT_TRUE(showsIcon(icon, lower)) << name << " on again";
  }
}

// The level-complete panel fills a star by giving it the panel's lit colour: a lit star
// is the filled icon, an unlit one leaves only its outline to be seen.
TEST_F(MenuLookTest, TheLevelCompleteStarsAreFilledIconsOverOutlines) {
  LevelCompleteUI* complete = nullptr;
  world.build([&] {
    GameObject* canvas = kit::makeCanvas("InLevelUI");
    complete = buildLevelCompletePanel(canvas)->getComponent<LevelCompleteUI>();
  });
  ASSERT_NE(complete, nullptr);
  ASSERT_EQ(complete->starImages.size(), 3u);
  EXPECT_GT(complete->starOn.a, 0.0f);
  EXPECT_EQ(complete->starOff.a, 0.0f);
  for (int k = 1; k <= 3; ++k) {
    Image* star = complete->starImages[static_cast<std::size_t>(k - 1)].get();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->sprite, "icon:star");
    EXPECT_EQ(star->color, complete->starOff) << "unlit until the panel fills it";
    Transform* outline = star->transform().parent()->find("Outline" + std::to_string(k));
    ASSERT_NE(outline, nullptr);
    Image* back = outline->gameObject().getComponent<Image>();
    EXPECT_EQ(back->sprite, "icon:star_outline");
    EXPECT_GT(back->color.a, 0.0f);
  }
}

}  // namespace
}  // namespace ape::test
