// The real splash and menu scenes, driven by presses on their UI paths the way a mouse
// reaches them: every screen has its title, the flow runs from a mission mode to the
// loading panel, and a second visit shows the saved cash, unlocks and stars.

#include <gtest/gtest.h>

#include <string>

#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Drives the splash and main menu scenes through UiPointer paths and checks what a player would
// then see. A test calls loadNow, runs a frame, then uses click and escape, which run frames
// themselves, before it reads the result with shown, text, dimmed or reachable. SoundController
// and UIController keep static state that outlives a TestWorld, so it is reset before and after
// each test. Saved values must go into world.prefs() before the scene loads when a test wants the
// menu to open with them.
struct MenuSceneTest : ::testing::Test {
  TestWorld world;
  int gameLoads = 0;

  MenuSceneTest() {
    SoundController::objCreated = false;
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
    Scenes::add("Splash", [] { buildSplashScene(); });
    Scenes::add("MainMenu", [] { buildMainMenuScene(); });
    Scenes::add("GamePlay", [this] { ++gameLoads; });
  }
  ~MenuSceneTest() override {
    SoundController::objCreated = false;
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
  }

  // A press followed by one frame, so the panels have reacted when the next line looks at them. A
  // failed ASSERT leaves only this helper, not the calling test, so later lines of the test still
  // run; the path is printed to show which press went wrong.
  void click(const std::string& path) {
    ASSERT_TRUE(UiPointer::clickPath(path)) << path;
    world.frame();
  }
  // The tests rely on findPath giving null for a hidden element as well as for a missing one, so a
  // mistyped path passes an EXPECT_FALSE(shown(...)). Check that a path is shown somewhere before
  // trusting that it is hidden.
  bool shown(const std::string& path) { return UiPointer::findPath(path) != nullptr; }
  // A press at the element's centre reaches it (nothing drawn over it takes the press).
  bool reachable(const std::string& path) {
    // A hidden or missing element has no centre to press, so it counts as unreachable.
    GameObject* o = UiPointer::findPath(path);
    if (o == nullptr) return false;
    // The topmost object under the point may be a child such as a button's label, so the walk
    // climbs from the hit to its parents until it meets the element. A hit on some other panel
    // climbs to the root, ends at null and gives false.
    for (GameObject* h = UiPointer::hit(o->getComponent<RectTransform>()->rect().center());
         h != nullptr;
         h = h->transform().parent() ? &h->transform().parent()->gameObject() : nullptr) {
      if (h == o) return true;
    }
    return false;
  }
  // Shown but not usable, and drawn so (its image faded).
  bool dimmed(const std::string& path) {
    // A missing element or one without a Button gives false, so EXPECT_FALSE(dimmed(...)) alone
    // does not prove that the button is there. The Image must sit on the same object as the
    // Button, since it is read without a null check.
    GameObject* o = UiPointer::findPath(path);
    Button* b = o != nullptr ? o->getComponent<Button>() : nullptr;
    return b != nullptr && !b->interactable && o->getComponent<Image>()->color.a < 0.9f;
  }
  // The key is held for one frame and released for another, so two calls in a row count as two
  // separate presses.
  void escape() {
    Input::setKey(KeyCode::Escape, true);
    world.frame();
    Input::setKey(KeyCode::Escape, false);
    world.frame();
  }
  std::string text(const std::string& path) {
    GameObject* o = UiPointer::findPath(path);
    Text* t = o != nullptr ? o->getComponentInChildren<Text>() : nullptr;
    return t != nullptr ? t->text : "<none>";
  }
};

TEST_F(MenuSceneTest, SplashTapGoesToTheMenu) {
  world.runtime().loadNow("Splash");
  world.frame();
  EXPECT_EQ(text("SplashCanvas/Title"), "Ape Truck");
  EXPECT_EQ(text("SplashCanvas/Caption"), "Tap to start");
  // Two taps before the load happens at the end of the frame.
  ASSERT_TRUE(UiPointer::clickPath("SplashCanvas/TapArea"));
  ASSERT_TRUE(UiPointer::clickPath("SplashCanvas/TapArea"));
  // Read before any frame runs, so the caption has to change inside the tap itself and not when
  // the scene is replaced.
  EXPECT_EQ(text("SplashCanvas/Caption"), "Loading...");
  world.frame();
  // One frame is enough for the requested load to happen, and the second tap must not have
  // disturbed it.
  EXPECT_EQ(Scenes::active().name, "MainMenu");
  EXPECT_EQ(text("MenuCanvas/Home/Title"), "Ape Truck");
}

TEST_F(MenuSceneTest, FromAMissionModeToTheLoadingPanel) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  // Nothing was saved in this world, so the balance starts at 0.
  EXPECT_EQ(text("MenuCanvas/TotalCashBox/TotalCash"), "0");
  EXPECT_EQ(text("MenuCanvas/Home/ModePanel/Heading"), "Choose a Mission");

  click("MenuCanvas/Home/ModePanel/Mode2");
  EXPECT_EQ(UIController::SelectedMissionMode, 2);
  EXPECT_FALSE(shown("MenuCanvas/Home"));
  EXPECT_EQ(text("MenuCanvas/LevelSelection/Heading"), "Select Level");
  // With no progress saved, the first level of the mode is open and the second is locked.
  EXPECT_FALSE(shown("MenuCanvas/LevelSelection/Levels/Level1/Lock"));
  EXPECT_TRUE(shown("MenuCanvas/LevelSelection/Levels/Level2/Lock"));

  // A locked level cannot be played; an unlocked one opens the garage.
  click("MenuCanvas/LevelSelection/Levels/Level2");
  // Selecting a locked level still describes it; only Play is held back.
  EXPECT_EQ(text("MenuCanvas/LevelSelection/Description/Title"), "Level : 2");
  EXPECT_TRUE(dimmed("MenuCanvas/LevelSelection/Play")) << "Play looks disabled";
  // The press on the dimmed button must land, because the refusal gives its reason in LockedReason
  // instead of being ignored.
  click("MenuCanvas/LevelSelection/Play");
  EXPECT_FALSE(shown("MenuCanvas/VehicleSelection"));
  EXPECT_EQ(text("MenuCanvas/LevelSelection/Description/LockedReason"),
            "Win level 1 to unlock level 2");
  // Selecting an open level has to undo both marks of the locked one: the faded Play button and
  // the reason text.
  click("MenuCanvas/LevelSelection/Levels/Level1");
  EXPECT_FALSE(dimmed("MenuCanvas/LevelSelection/Play"));
  EXPECT_FALSE(shown("MenuCanvas/LevelSelection/Description/LockedReason"));
  click("MenuCanvas/LevelSelection/Play");
  EXPECT_EQ(UIController::SelectedLevel, 1);
  ASSERT_TRUE(shown("MenuCanvas/VehicleSelection"));
  EXPECT_EQ(text("MenuCanvas/VehicleSelection/Heading"), "Choose Your Truck");
  EXPECT_EQ(text("MenuCanvas/VehicleSelection/Stats0/Name"), "Ape Hauler");
  EXPECT_FALSE(shown("MenuCanvas/VehicleSelection/CenterLock"));
  EXPECT_FALSE(shown("MenuCanvas/VehicleSelection/PriceBox")) << "an owned truck has no price";

  // A locked vehicle: the buy button warns without cash, and continue does nothing.
  click("MenuCanvas/VehicleSelection/Right");
  // Browsing alone saves the index, even for a truck that is not owned, so a saved SelectedVehicle
  // does not prove ownership.
  EXPECT_EQ(world.prefs().getInt("SelectedVehicle"), 1);
  EXPECT_TRUE(shown("MenuCanvas/VehicleSelection/CenterLock"));
  EXPECT_TRUE(shown("MenuCanvas/VehicleSelection/PriceBox"));
  EXPECT_TRUE(dimmed("MenuCanvas/VehicleSelection/Continue"));
  click("MenuCanvas/VehicleSelection/Continue");
  EXPECT_FALSE(shown("MenuCanvas/LoadingPanel"));
  EXPECT_EQ(text("MenuCanvas/VehicleSelection/MsgPopUp"),
            "Buy this truck to drive it,\nor choose one you own");
  // The message has its own Close button, pressed here before going on to Buy.
  click("MenuCanvas/VehicleSelection/MsgPopUp/Close");
  click("MenuCanvas/VehicleSelection/Buy");
  // With a balance of 0 the purchase cannot go through, so the popup is a warning and the truck
  // stays locked.
  EXPECT_EQ(text("MenuCanvas/PurchasingPopUp/Box/Title"), "Warning");
  click("MenuCanvas/PurchasingPopUp/Box/Back");
  EXPECT_FALSE(shown("MenuCanvas/PurchasingPopUp"));

  // Back to the owned truck, which makes Continue usable again without any purchase.
  click("MenuCanvas/VehicleSelection/Left");
  EXPECT_FALSE(dimmed("MenuCanvas/VehicleSelection/Continue"));
  click("MenuCanvas/VehicleSelection/Continue");
  ASSERT_TRUE(shown("MenuCanvas/LoadingPanel"));
  EXPECT_EQ(text("MenuCanvas/LoadingPanel/LevelNo"), "level # 1");
  escape();
  EXPECT_FALSE(shown("MenuCanvas/QuitPanel")) << "back asks to quit only at home";
  // The loading panel stays up for a while before it loads the game, so time has to pass here. The
  // exact count also catches a second load being requested during the wait.
  world.frames(110);
  world.seconds(0.2f);
  EXPECT_EQ(gameLoads, 1);
}

TEST_F(MenuSceneTest, ASecondVisitShowsSavedCashUnlocksAndStars) {
  world.prefs().setInt("TotalCash", 150);
  world.prefs().setInt("TotalScore", 320);
  // A value of 2 opens levels 1 and 2 of the first mode, so the lock first appears on level 3.
  world.prefs().setInt("MissionMode_1", 2);
  // Two stars for level 1 of mode 1: below, stars 1 and 2 have the earned colour and star 3 the
  // unearned one.
  world.prefs().setInt("MissionModeStars_1_1", 2);
  world.runtime().loadNow("MainMenu");
  world.frame();
  EXPECT_EQ(text("MenuCanvas/TotalCashBox/TotalCash"), "150");
  EXPECT_EQ(text("MenuCanvas/TotalScoreBox/TotalScore"), "320");
  click("MenuCanvas/Home/ModePanel/Mode1");
  EXPECT_FALSE(shown("MenuCanvas/LevelSelection/Levels/Level2/Lock"));
  EXPECT_TRUE(shown("MenuCanvas/LevelSelection/Levels/Level3/Lock"));
  auto* selection = findObjectOfType<LevelSelection>();
  ASSERT_NE(selection, nullptr);
  // The expected colours are read from the LevelSelection component, so changing its palette does
  // not break this test. A star that cannot be found gives the clear colour instead of a crash.
  auto starColor = [&](int k) {
    GameObject* star = UiPointer::findPath("MenuCanvas/LevelSelection/Levels/Level1/Stars/Star" +
                                           std::to_string(k));
    return star != nullptr ? star->getComponent<Image>()->color : Color::clear();
  };
  EXPECT_EQ(starColor(1), selection->starColor);
  EXPECT_EQ(starColor(2), selection->starColor);
  EXPECT_EQ(starColor(3), selection->starUnearnedColor);
  click("MenuCanvas/LevelSelection/Back");
  EXPECT_TRUE(shown("MenuCanvas/Home/ModePanel"));
}

TEST_F(MenuSceneTest, BottomBarOpensItsScreensWithTheirTitles) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  // Settings opens the one options panel: its switches write the saved keys.
  click("MenuCanvas/Home/BottomBar/Settings");
  EXPECT_TRUE(shown("MenuCanvas/OptionsPanel"));
  EXPECT_EQ(text("MenuCanvas/OptionsPanel/Box/Title"), "Options");
  EXPECT_EQ(text("MenuCanvas/OptionsPanel/Box/Music"), "Music: On");
  click("MenuCanvas/OptionsPanel/Box/Music");
  EXPECT_EQ(text("MenuCanvas/OptionsPanel/Box/Music"), "Music: Off");
  // The stored value is inverted: 0 means on and 1 means off, so one click from "On" writes 1.
  EXPECT_EQ(world.prefs().getInt("music"), 1);
  click("MenuCanvas/OptionsPanel/Box/Sound");
  EXPECT_EQ(world.prefs().getInt("sound"), 1);
  click("MenuCanvas/OptionsPanel/Box/Back");
  EXPECT_FALSE(shown("MenuCanvas/OptionsPanel"));
  // No second panel may exist under this path beside OptionsPanel.
  EXPECT_EQ(UiPointer::findPath("MenuCanvas/SettingsPanel"), nullptr);
  click("MenuCanvas/Home/BottomBar/Exit");
  EXPECT_EQ(text("MenuCanvas/QuitPanel/Box/Title"), "Exit");
  click("MenuCanvas/QuitPanel/Box/No");
  EXPECT_FALSE(shown("MenuCanvas/QuitPanel"));
  click("MenuCanvas/Home/BottomBar/Privacy");
  // Names may contain spaces; only the slash separates the parts of a path.
  EXPECT_EQ(text("MenuCanvas/Privacy Policy/Dialog/Box/Title"), "Privacy Policy");
  click("MenuCanvas/Privacy Policy/Dialog/Box/No");
  EXPECT_FALSE(shown("MenuCanvas/Privacy Policy/Dialog"));
  click("MenuCanvas/Home/BottomBar/More Games");
  EXPECT_EQ(text("MenuCanvas/MoreGames/Heading"), "More Games");
}

TEST_F(MenuSceneTest, TheQuitQuestionSitsOverTheDailyBonusCalendar) {
  world.runtime().loadNow("MainMenu");
  world.seconds(2.0f);  // a fresh store: the calendar opens by itself
  ASSERT_TRUE(shown("MenuCanvas/DailyBonus"));
  click("MenuCanvas/Home/BottomBar/Exit");
  // Yes lies where the calendar is drawn; the press must reach the dialog.
  click("MenuCanvas/QuitPanel/Box/Yes");
  // Yes only raises a request on Device, so the test process lives on and can check it.
  EXPECT_TRUE(Device::quitRequested());
}

TEST_F(MenuSceneTest, TheMenuStaysUsableUnderTheDailyBonusCalendar) {
  world.runtime().loadNow("MainMenu");
  world.seconds(2.0f);  // a fresh store: the calendar opens by itself
  ASSERT_TRUE(shown("MenuCanvas/DailyBonus"));
  for (const char* path : {"MenuCanvas/Home/FreeCashBtn", "MenuCanvas/Home/DailyBonusBtn",
                           "MenuCanvas/Home/LuckyLevel", "MenuCanvas/Home/BottomBar/Settings",
                           "MenuCanvas/Home/BottomBar/Store", "MenuCanvas/Home/BottomBar/Rate Us",
                           "MenuCanvas/Home/BottomBar/More Games",
                           "MenuCanvas/Home/BottomBar/Privacy", "MenuCanvas/Home/BottomBar/Exit",
                           "MenuCanvas/Home/ModePanel/Mode1", "MenuCanvas/Home/ModePanel/Mode3"}) {
    // The calendar is open during these checks, so a backdrop that took presses across the whole
    // screen would fail them.
    EXPECT_TRUE(reachable(path)) << path;
  }
  // The calendar must take presses within its own box too, or its reward could not be collected.
  EXPECT_TRUE(reachable("MenuCanvas/DailyBonus/Box/Day1"));
  EXPECT_EQ(text("MenuCanvas/DailyBonus/Box/Day1/Name"), "Collect");
  // It belongs to the home screen: it goes with it and comes back with it.
  click("MenuCanvas/Home/ModePanel/Mode1");
  EXPECT_FALSE(shown("MenuCanvas/DailyBonus"));
  click("MenuCanvas/LevelSelection/Back");
  // click has already run a frame; the calendar is looked for after one more.
  world.frame();
  EXPECT_TRUE(shown("MenuCanvas/DailyBonus"));
}

TEST_F(MenuSceneTest, ALevelsDescriptionSaysItsKindAndTitle) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  const std::string d = "MenuCanvas/LevelSelection/Description/";
  // One level to open and what its description must show. With kidnapping true TextBundle1 is
  // shown and TextBundle2 hidden; with false it is the other way round.
  struct Case {
    const char* mode;
    const char* level;
    bool kidnapping;
    const char* title;
  };
  // For example, Mode1 Level4 expects TextBundle1 and "Dusk raid". The description follows the
  // selected level, so Play is never pressed here.
  for (const Case& c : {Case{"Mode1", "Level1", false, "Pick up the squad"},
                        Case{"Mode1", "Level4", true, "Dusk raid"},
                        Case{"Mode2", "Level8", true, "Sandstorm round-up"}}) {
    click(std::string("MenuCanvas/Home/ModePanel/") + c.mode);
    click(std::string("MenuCanvas/LevelSelection/Levels/") + c.level);
    EXPECT_EQ(shown(d + "Body/Label/TextBundle1"), c.kidnapping) << c.mode << c.level;
    EXPECT_EQ(shown(d + "Body/Label/TextBundle2"), !c.kidnapping) << c.mode << c.level;
    EXPECT_EQ(text(d + "LevelName"), c.title);
    // Returns to the home screen, where the next pass needs the mode buttons.
    click("MenuCanvas/LevelSelection/Back");
  }
}

TEST_F(MenuSceneTest, TheGaragesArrowStaysBesideTheCardOnAWideScreen) {
  // Set before the load so that the menu is laid out for the wide screen from its first frame.
  Canvas::setScreenSize(2560, 1080);  // 21:9: the canvas grows along its width
  world.runtime().loadNow("MainMenu");
  world.frame();
  click("MenuCanvas/Home/ModePanel/Mode1");
  click("MenuCanvas/LevelSelection/Levels/Level1");
  click("MenuCanvas/LevelSelection/Play");
  UiRect arrow = UiPointer::findPath("MenuCanvas/VehicleSelection/Right")
                     ->getComponent<RectTransform>()
                     ->rect();
  UiRect card = UiPointer::findPath("MenuCanvas/VehicleSelection/Stats0")
                    ->getComponent<RectTransform>()
                    ->rect();
  // The free space between the arrow's right edge and the card's left edge. An arrow at x 1000
  // with width 80 and a card at x 1100 leave 20, which passes; a negative gap means they overlap.
  float gap = card.x - (arrow.x + arrow.width);
  EXPECT_GE(gap, 0.0f) << "not over the card";
  EXPECT_LE(gap, 60.0f) << "beside it, not in the middle of the screen";
  // The screen size is static and would carry over into later tests. Failed EXPECTs do not end the
  // test, so this line is still reached after a wrong gap.
  Canvas::setScreenSize(1920, 1080);
}

TEST_F(MenuSceneTest, TheGarageChoosesAndSavesATrucksStickers) {
  // The saved index counts from 0 and the label from 1, so 2 reads "Sticker 3 of 3".
  world.prefs().setInt("StickerDesign_0", 2);
  world.runtime().loadNow("MainMenu");
  world.frame();
  click("MenuCanvas/Home/ModePanel/Mode1");
  click("MenuCanvas/LevelSelection/Levels/Level1");
  click("MenuCanvas/LevelSelection/Play");
  const std::string sticker = "MenuCanvas/VehicleSelection/Stats0/Sticker";
  EXPECT_EQ(text(sticker), "Sticker 3 of 3") << "the saved design";
  // The next design after index 2 wraps to 0, and the click saves it at once.
  click(sticker);
  EXPECT_EQ(text(sticker), "Sticker 1 of 3") << "round to the first";
  EXPECT_EQ(world.prefs().getInt("StickerDesign_0"), 0);
  click(sticker);
  EXPECT_EQ(world.prefs().getInt("StickerDesign_0"), 1);
}

TEST_F(MenuSceneTest, EscapeClosesTheTopScreenAndAsksToQuitAtHome) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  escape();
  EXPECT_TRUE(shown("MenuCanvas/QuitPanel")) << "at home: the quit question";
  // A second press answers the quit question with no: the panel closes and no quit is requested.
  escape();
  EXPECT_FALSE(shown("MenuCanvas/QuitPanel"));
  EXPECT_FALSE(Device::quitRequested());
  click("MenuCanvas/Home/BottomBar/Settings");
  escape();
  EXPECT_FALSE(shown("MenuCanvas/OptionsPanel"));
  EXPECT_FALSE(shown("MenuCanvas/QuitPanel")) << "one screen closes per press";
  // Back from level selection leads home without raising the quit question on the way.
  click("MenuCanvas/Home/ModePanel/Mode1");
  escape();
  EXPECT_FALSE(shown("MenuCanvas/LevelSelection"));
  EXPECT_TRUE(shown("MenuCanvas/Home"));
}

TEST_F(MenuSceneTest, TheVisitQuestionOfMoreGamesCanBeAnswered) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  click("MenuCanvas/Home/BottomBar/More Games");
  click("MenuCanvas/MoreGames/Visit");
  // The dialog hangs under "More Games", with a space, while the screen that opens it is
  // "MoreGames"; they are two different objects.
  ASSERT_TRUE(shown("MenuCanvas/More Games/Dialog"));
  EXPECT_TRUE(reachable("MenuCanvas/More Games/Dialog/Box/Yes"));
  EXPECT_TRUE(reachable("MenuCanvas/More Games/Dialog/Box/No"));
}

TEST_F(MenuSceneTest, TheCashShownIsTheSavedCashAsSoonAsItChanges) {
  world.runtime().loadNow("MainMenu");
  world.frame();
  // Written straight to the store with no call to the menu, so the label has to pick up the change
  // by itself within one frame.
  world.prefs().setInt("TotalCash", 900);  // a purchase or a reward saves a new balance
  world.frame();
  EXPECT_EQ(text("MenuCanvas/TotalCashBox/TotalCash"), "900");
}

}  // namespace
}  // namespace ape::test
