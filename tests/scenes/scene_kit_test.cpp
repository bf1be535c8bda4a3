// The scene kit: buttons press through the UI pointer, panels carry their texts, the
// sound controller is wired from its data file and a bad file falls back by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/scene_kit.h"
#include "shell/sound_controller.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds small scenes through the kit inside a TestWorld and checks what comes out: a pressed
// button, a text panel, a trigger box and a sound controller filled from JSON. Each test gets a
// fresh fixture, so its world and folder start new. The sound tests pass text through write(),
// then hand the resulting path to the loader. The static flag on SoundController outlives a
// fixture, so the destructor resets it for the next test in the process.
struct SceneKitTest : ::testing::Test {
  TestWorld world;
  // A folder of this process's own: the tests run as parallel processes, and one's clean-up
  // must not take another's file.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("scene-kit-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  SceneKitTest() { std::filesystem::create_directories(dir); }
  ~SceneKitTest() override {
    SoundController::objCreated = false;
    std::filesystem::remove_all(dir);
  }
  // Each call replaces the previous text, because the stream truncates the file. The temporary
  // stream closes at the end of its statement, so the text is on disk before the path is returned.
  std::filesystem::path write(const char* text) {
    auto p = dir / "sound_controller.json";
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(SceneKitTest, HudButtonRunsItsHandlerAndShowsItsCaption) {
  int pressed = 0;
  GameObject* button = nullptr;
  world.build([&] {
    GameObject* canvas = kit::makeCanvas("Canvas");
    button =
        kit::hudButton("Go", canvas, {200, 100}, {0.5f, 0.5f}, {0, 0}, "GO", [&] { ++pressed; });
  });
  world.frame();
  ASSERT_TRUE(button->getComponent<Button>()->press());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(button->getComponentInChildren<Text>()->text, "GO");
  // An inactive button must refuse the press and also leave the handler alone, so the count stays
  // at 1.
  button->setActive(false);
  EXPECT_FALSE(button->getComponent<Button>()->press());
  EXPECT_EQ(pressed, 1);
}

TEST_F(SceneKitTest, TextPanelHasTitleAndBody) {
  kit::TextPanel p;
  world.build([&] {
    p = kit::textPanel("Info", kit::makeCanvas("Canvas"), {800, 500}, {0.5f, 0.5f}, {0, 0},
                       Color{0, 0, 0, 0.8f}, "PAUSED", "Tap resume");
  });
  EXPECT_EQ(p.title->text, "PAUSED");
  EXPECT_EQ(p.body->text, "Tap resume");
  // The title is a grandchild of the panel: exactly one transform sits between them.
  EXPECT_EQ(p.title->gameObject().transform().parent()->parent(), &p.panel->transform());
}

TEST_F(SceneKitTest, MakeReturnsEachComponentAndTriggerIsATrigger) {
  world.build([&] {
    // The pair holds the object and a reference to the component, so comparing addresses shows it
    // is the attached one and not a copy.
    auto [o, box] = kit::make<BoxCollider>("Thing");
    EXPECT_EQ(o->getComponent<BoxCollider>(), &box);
    GameObject* t = kit::makeTrigger(kit::makeObject("Zone", nullptr, {1, 2, 3}), {4, 4, 4});
    EXPECT_TRUE(t->getComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(t->transform().position(), Vec3(1, 2, 3));
  });
}

TEST_F(SceneKitTest, SoundNamesComeFromTheFile) {
  SoundController* c = nullptr;
  world.build([&] { c = &GameObject::create("S")->addComponent<SoundController>(); });
  // Starts away from the file's 0.25, so the check below can only pass if the loader wrote it.
  float volume = 0.6f;
  auto e = kit::loadSoundNames(
      write(R"({"volume": 0.25, "carCrash": "horn", "DialogSoundsList": ["click"]})"), *c, volume);
  ASSERT_FALSE(e) << e->text();
  EXPECT_FLOAT_EQ(volume, 0.25f);
  EXPECT_NE(c->carCrash->name.find("horn"), std::string::npos) << c->carCrash->name;
  ASSERT_EQ(c->DialogSoundsList.size(), 1u);
  EXPECT_EQ(c->GreetingSoundsList.size(), 3u);  // not in the file: the built-in names
}

TEST_F(SceneKitTest, BadSoundFileNamesThePathAndKeepsBuiltInNames) {
  SoundController* c = nullptr;
  world.build([&] { c = &GameObject::create("S")->addComponent<SoundController>(); });
  float volume = 0.6f;
  struct Case {
    const char* json;
    const char* path;
  };
  // The paths count list entries from zero: the 4 in the crash list is entry 1. An empty list and
  // an unknown key are refused as well as a wrong type or range.
  for (Case k :
       {Case{R"({"volume": 3})", "/volume"},
        Case{R"({"CrashSoundsList": ["crash", 4]})", "/CrashSoundsList/1"},
        Case{R"({"game_over": []})", "/game_over"}, Case{R"({"gameover": "x"})", "/gameover"}}) {
    auto e = kit::loadSoundNames(write(k.json), *c, volume);
    ASSERT_TRUE(e) << k.json;
    EXPECT_EQ(e->path, k.path);
    EXPECT_EQ(c->CrashSoundsList.size(), 2u);
    // Reads the file write() has just left, and must report the same place without being given a
    // controller.
    auto checked = kit::checkSoundFile(dir / "sound_controller.json");
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->path, k.path);
  }
  EXPECT_FLOAT_EQ(volume, 0.6f);
}

}  // namespace
}  // namespace ape::test
