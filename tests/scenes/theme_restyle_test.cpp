// The theme file alone restyles every screen: with a theme that gives every text style one
// size and every colour one marker colour, the splash, the main menu with all its panels
// and the level's HUD and panels carry nothing else, so no builder keeps a look of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "menu/ui_controller.h"
#include "mission/task_1.h"
#include "mission/ui_manager.h"
#include "platform/core/content_folder.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"
#include "scenes/theme.h"
#include "shell/sound_controller.h"
#include "shell/splash_ui.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

const Color kMarker{0.5f, 0.25f, 0.125f, 0.75f};
constexpr int kMarkerSize = 17;

// A content folder that is the game's own but for its theme.
struct RestyledContent {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("theme-restyle-" + std::to_string(::getpid()));
  RestyledContent() {
    std::filesystem::path real = Content::dir();
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
      if (entry.path().filename() != "theme.json")
        std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    }
    nlohmann::json theme = nlohmann::json::parse(std::ifstream(real / "theme.json"));
    for (auto& [name, color] : theme["colors"].items())
      color = {kMarker.r, kMarker.g, kMarker.b, kMarker.a};
    for (auto& [name, style] : theme["text"].items())
      style["size"] = kMarkerSize;
    std::ofstream(dir / "theme.json") << theme.dump(2);
    ContentFolder::setPath(dir);
  }
  ~RestyledContent() {
    ContentFolder::setPath({});
    std::filesystem::remove_all(dir);
  }
};

struct ThemeRestyleTest : ::testing::Test {
  RestyledContent content;
  TestWorld world;
  ThemeRestyleTest() { SoundController::objCreated = false; }
  ~ThemeRestyleTest() override {
    SoundController::objCreated = false;
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
  }

  // Every text and image below `root` (hidden ones too) has the theme's look; `own` names
  // the objects whose colour is content, not look (a truck's paint on its chip, a star the
  // screen colours itself, the minimap's data-file colours).
  void expectThemed(GameObject& root, const std::set<std::string>& own = {}) {
    SCOPED_TRACE(root.name());
    for (Text* t : root.getComponentsInChildren<Text>(true)) {
      EXPECT_EQ(t->fontSize, kMarkerSize) << path(*t) << " \"" << t->text << "\"";
      EXPECT_EQ(t->color, (Color{kMarker.r, kMarker.g, kMarker.b, kMarker.a})) << path(*t);
    }
    for (Image* i : root.getComponentsInChildren<Image>(true)) {
      if (own.contains(i->gameObject().name()) || underMinimap(*i)) continue;
      // A button built switched off shows the theme's disabled grey instead.
      if (auto* b = i->gameObject().getComponent<Button>(); b != nullptr && !b->interactable)
        continue;
      EXPECT_EQ(i->color, kMarker) << path(*i);
    }
  }
  static std::string path(const Component& c) {
    std::string p = c.gameObject().name();
    for (Transform* t = c.transform().parent(); t != nullptr; t = t->parent())
      p = t->gameObject().name() + "/" + p;
    return p;
  }
  static bool underMinimap(const Component& c) {
    for (Transform* t = &c.transform(); t != nullptr; t = t->parent())
      if (t->gameObject().name() == "Minimap") return true;
    return false;
  }
};

TEST_F(ThemeRestyleTest, TheSplashAndEveryMenuScreenTakeTheirLookFromTheTheme) {
  SplashScene splash;
  world.build([&] { splash = buildSplashScene(); });
  ASSERT_NE(splash.splash, nullptr);
  expectThemed(splash.splash->transform().parent()->gameObject());
  MainMenuScene menu;
  world.build([&] { menu = buildMainMenuScene(); });
  expectThemed(menu.menu->gameObject(), {"Car0", "Car1", "Car2", "Car3", "Car4"});
  GameObject* rate = GameObject::find("RateUsPopup");
  ASSERT_NE(rate, nullptr);
  expectThemed(*rate);
}

TEST_F(ThemeRestyleTest, TheLevelsHudAndPanelsTakeTheirLookFromTheTheme) {
  GamePlayScene scene;
  world.build([&] { scene = buildGamePlayScene(); });
  ASSERT_TRUE(scene.uiManager);
  // The driving HUD and the in-level canvas share the gameplay panel.
  GameObject& gamePlay = scene.uiManager->transform().parent()->gameObject();
  expectThemed(gamePlay, {"Star1", "Star2", "Star3"});
  ASSERT_TRUE(scene.intro && scene.intro->SkipBtn);
  expectThemed(scene.intro->SkipBtn->transform().parent()->gameObject());
}

}  // namespace
}  // namespace ape::test
