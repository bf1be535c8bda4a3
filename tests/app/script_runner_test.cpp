#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

TEST(ScriptRunnerTest, BadLinesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"1 press\n", "demo:1: press needs the path"},
                 Case{"# a comment\n\nsoon quit\n", "demo:3: \"soon\" is not a time"},
                 Case{"2 quit\n1 quit\n", "demo:2: the time goes backwards"},
                 Case{"1 key banana\n", "demo:1: \"banana\" is not a key"},
                 Case{"1 dance\n", "demo:1: unknown command \"dance\""},
                 Case{"1 axis Horizontal\n", "demo:1: axis needs a name and a value"},
                 Case{"1.5\n", "demo:1: a command is missing"}}) {
    std::string error;
    EXPECT_FALSE(ScriptRunner::parse(c.text, "demo", error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ScriptRunnerTest, DrivesTheInterfaceAndKeysOnTime) {
  TestWorld world;
  Input::reset();
  Canvas::setScreenSize(1920, 1080);
  GameObject* hud = GameObject::create("HUD");
  hud->addComponent<Canvas>();
  GameObject* pedal = GameObject::create("Accel", hud);
  pedal->addComponent<RectTransform>(Vec2{200, 200}, Vec2{1, 0});
  auto& events = pedal->addComponent<PointerEvents>();
  bool held = false;
  events.onPointerDown.push_back([&] { held = true; });
  events.onPointerUp.push_back([&] { held = false; });

  std::string error;
  auto script = ScriptRunner::parse(
      "0.5 press HUD/Accel\n1.0 release HUD/Accel\n1.0 key c\n1.5 axis Vertical 0.7\n2 quit\n",
      "drive", error);
  ASSERT_TRUE(script) << error;
  std::vector<bool> heldAt;
  bool running = true;
  bool sawC = false;
  int frames = 0;
  while (running && frames < 600) {
    running = script->runDue(world.runtime().time().unscaledTime, nullptr);
    world.frame();
    ++frames;
    sawC = sawC || Input::getKeyDown(KeyCode::C);
    if (frames == 45) heldAt.push_back(held);  // 0.75 s
    if (frames == 75) heldAt.push_back(held);  // 1.25 s
  }
  EXPECT_EQ(heldAt, (std::vector<bool>{true, false}));
  EXPECT_TRUE(sawC);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.7f);
  EXPECT_NEAR(frames, 121, 1) << "quit at 2 s";
  EXPECT_TRUE(script->finished());
}

}  // namespace
}  // namespace ape::test
