// The theme: the shipped file holds the built-in look, a file restyles what it names and keeps
// the rest, a fault names the file and key and leaves the built-in theme, and the kit's
// themed pieces take their look from the run's theme.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct ThemeTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("theme-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ThemeTest() { std::filesystem::create_directories(dir); }
  ~ThemeTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path write(const std::string& text) {
    auto p = dir / "theme.json";
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(ThemeTest, TheShippedFileIsTheBuiltInLook) {
  Theme shipped;
  ASSERT_FALSE(Theme::load(Content::file("theme.json"), shipped).has_value());
  EXPECT_TRUE(shipped == Theme::builtIn());
  // The finished skin: menu boxes and pop-ups rounded with a soft shadow, buttons well
  // rounded (the main ones pills) that ease smaller while held, titles and big numbers in
  // the display face over body text in the plain one, and a short fade after a load.
  for (const char* name : {"menuBox", "popUp", "levelComplete", "gameOver", "pause"}) {
    EXPECT_GE(shipped.panel(name).cornerRadius, 20.0f) << name;
    EXPECT_GT(shipped.panel(name).shadow, 0.0f) << name;
  }
  for (const char* name : {"action", "quiet", "menuBox", "level", "next", "endButton"}) {
    const ButtonStyle& b = shipped.button(name);
    EXPECT_GE(b.cornerRadius, 20.0f) << name;
    EXPECT_GT(b.pressedScale, 0.85f) << name;
    EXPECT_LT(b.pressedScale, 0.95f) << name;
  }
  EXPECT_GE(shipped.button("action").cornerRadius, 60.0f) << "a pill at any button height";
  for (const char* name : {"menuTitle", "heading", "popUpHeading", "panelTitle", "play",
                           "counterValue", "levelNumber", "button48"}) {
    EXPECT_EQ(shipped.text(name).face, Text::Face::Display) << name;
  }
  for (const char* name : {"panelBody", "popUpBody", "levelText", "message"}) {
    EXPECT_EQ(shipped.text(name).face, Text::Face::Body) << name;
  }
  const ButtonStyle& action = shipped.button("action");
  EXPECT_EQ(action.pressedShade, 0.75f);
  EXPECT_EQ(action.disabledGrey, 0.6f);
  EXPECT_EQ(action.disabledAlpha, 0.6f);
  EXPECT_GE(shipped.transitionSeconds(), 0.2f);
  EXPECT_LE(shipped.transitionSeconds(), 0.3f);
}

TEST_F(ThemeTest, AFileRestylesWhatItNamesAndKeepsTheRest) {
  Theme t;
  auto e = Theme::load(write(R"({
    "colors": {"gold": [0.5, 0.4, 0.3, 1]},
    "text": {"menuTitle": {"size": 120, "face": "display"}},
    "panels": {"popUp": {"cornerRadius": 24, "shadow": 12}},
    "buttons": {"action": {"pressedScale": 0.94, "disabledAlpha": 0.4}},
    "spacing": {"bannerClearance": 200},
    "transitionSeconds": 0.25
  })"),
                       t);
  ASSERT_FALSE(e.has_value()) << e->text();
  EXPECT_EQ(t.color("gold"), (Color{0.5f, 0.4f, 0.3f, 1}));
  EXPECT_EQ(t.text("menuTitle").size, 120);
  EXPECT_EQ(t.text("menuTitle").face, Text::Face::Display);
  EXPECT_EQ(t.text("menuTitle").color, "gold");  // kept
  EXPECT_EQ(t.panel("popUp").cornerRadius, 24.0f);
  EXPECT_EQ(t.panel("popUp").shadow, 12.0f);
  EXPECT_EQ(t.button("action").pressedScale, 0.94f);
  EXPECT_EQ(t.button("action").disabledAlpha, 0.4f);
  EXPECT_EQ(t.button("action").pressedShade, 0.75f);  // kept
  EXPECT_EQ(t.spacing("bannerClearance"), 200.0f);
  EXPECT_EQ(t.transitionSeconds(), 0.25f);
  EXPECT_EQ(t.color("panel"), Theme::builtIn().color("panel"));
}

TEST_F(ThemeTest, AFaultNamesTheFileAndKeyAndKeepsTheTheme) {
  struct Case {
    const char* text;
    const char* path;  // the JSON pointer the fault names
  };
  const Case cases[] = {
      {R"({"colours": {}})", "/colours"},                                      // unknown section
      {R"({"colors": {"goldd": [1, 1, 1, 1]}})", "/colors/goldd"},             // unknown colour
      {R"({"colors": {"gold": [1, 1.5, 0, 1]}})", "/colors/gold/1"},           // out of range
      {R"({"colors": {"gold": [1, 1, 1]}})", "/colors/gold"},                  // not RGBA
      {R"({"text": {"heading": {"size": 0}}})", "/text/heading/size"},         // not positive
      {R"({"text": {"heading": {"size": "big"}}})", "/text/heading/size"},     // wrong type
      {R"({"text": {"heading": {"face": "serif"}}})", "/text/heading/face"},   // unknown face
      {R"({"text": {"heading": {"color": "pink"}}})", "/text/heading/color"},  // no such colour
      {R"({"panels": {"popUp": {"shadow": -1}}})", "/panels/popUp/shadow"},
      {R"({"panels": {"popUp": {"radius": 4}}})", "/panels/popUp/radius"},
      {R"({"buttons": {"action": {"pressedScale": 0}}})", "/buttons/action/pressedScale"},
      {R"({"buttons": {"action": {"text": "nope"}}})", "/buttons/action/text"},
      {R"({"buttons": {"nope": {}}})", "/buttons/nope"},
      {R"({"spacing": {"bannerClearance": -5}})", "/spacing/bannerClearance"},
      {R"({"transitionSeconds": -1})", "/transitionSeconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Theme t = Theme::builtIn();
    auto e = Theme::load(write(c.text), t);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->path, c.path) << e->text();
    EXPECT_NE(e->text().find("theme.json"), std::string::npos);
    EXPECT_TRUE(t == Theme::builtIn());
  }
  Theme t;
  auto broken = Theme::load(write("{\"colors\": "), t);
  ASSERT_TRUE(broken.has_value());
}

TEST_F(ThemeTest, TheKitTakesItsLookFromTheTheme) {
  TestWorld world;
  const Theme& theme = Theme::current();
  GameObject* canvas = kit::makeCanvas("Canvas");
  GameObject* box = kit::panel("Box", canvas, {100, 50}, {0.5f, 0.5f}, {0, 0}, "popUp");
  EXPECT_EQ(box->getComponent<Image>()->color, theme.color("popUp"));
  GameObject* ok = kit::button(
      "Ok", canvas, {200, 100}, {0.5f, 0.5f}, {0, 0}, "OK", [] {}, "action", "play");
  EXPECT_EQ(ok->getComponent<Image>()->color, theme.color("action"));
  Text* caption = ok->getComponentInChildren<Text>(true);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->fontSize, theme.text("play").size);
  EXPECT_EQ(ok->getComponent<Button>()->pressedShade, theme.button("action").pressedShade);
  kit::TextPanel p =
      kit::styledPanel("Info", canvas, {800, 500}, {0.5f, 0.5f}, {0, 0}, "pause", "PAUSED", "body");
  EXPECT_EQ(p.title->fontSize, theme.text("panelTitle").size);
  EXPECT_EQ(p.body->fontSize, theme.text("panelBody").size);
  EXPECT_EQ(p.panel->getComponent<Image>()->color, theme.color("pause"));
  // The theme is read once per run: the same object answers every builder.
  EXPECT_EQ(&Theme::current(), &theme);
}

}  // namespace
}  // namespace ape::test
