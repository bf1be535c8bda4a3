/*
 * Checks script parsing, loading and playback, and how the desktop keys share the input state with
 * a script. Parsing turns text into a list of timed commands or into an error that names the
 * script and the line; loading does the same from a path. The playback tests call runDue with the
 * current time before each world frame, and it returns false once a quit line is due. Input, the
 * run state and the chosen control scheme are static and outlast a test, so tests that depend on
 * them set or reset them first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/desktop_controls.h"
#include "app/script_runner.h"
#include "menu/ui_controller.h"
#include "mission/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "scenes/gameplay_scene.h"
#include "shell/constants.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_control.h"

namespace ape::test {
namespace {

TEST(ScriptRunnerTest, BadLinesAreReportedWithTheirLine) {
  // The number is 10 to the power 400, while the largest double is about 1.8 times 10 to the power
  // 308.
  const std::string huge = "1" + std::string(400, '0') + " quit\n";  // overflows a double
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
                 Case{"1.5\n", "demo:1: a command is missing"},
                 // Only plain, finite decimals are times and values.
                 Case{"nan quit\n", "demo:1: \"nan\" is not a time"},
                 Case{"inf quit\n", "demo:1: \"inf\" is not a time"},
                 Case{"0x10 quit\n", "demo:1: \"0x10\" is not a time"},
                 Case{"1e3 quit\n", "demo:1: \"1e3\" is not a time"},
                 Case{"-1 quit\n", "demo:1: \"-1\" is not a time"},
                 Case{"1. quit\n. quit\n", "demo:2: \".\" is not a time"},
                 Case{huge.c_str(), "is not a time"},
                 Case{"1 tilt nan\n", "demo:1: \"nan\" is not a decimal value"},
                 Case{"1 axis Horizontal 0x1\n", "\"0x1\" is not a decimal value"},
                 // Left-over words are an error, not part of the argument.
                 Case{"1 press HUD/Accel hold\n", "demo:1: unexpected \"hold\" after press"},
                 Case{"1 key c now\n", "demo:1: unexpected \"now\" after key"},
                 Case{"1 quit now\n", "demo:1: unexpected \"now\" after quit"},
                 Case{"1 tilt 0.3 0.4\n", "unexpected \"0.4\" after tilt"},
                 Case{"1 press \"HUD/Accel\n", "demo:1: a quote is not closed"},
                 Case{"1 press HUD/\x1b[2J\n", "demo:1: the line holds a control character"}}) {
    std::string error;
    EXPECT_FALSE(ScriptRunner::parse(c.text, "demo", error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
  }
}

TEST(ScriptRunnerTest, CommentsCarriageReturnsAndQuotesAreNotPartOfTheArguments) {
  std::string error;
  // A # starts a comment at the beginning of a line or after a space, but inside a word it belongs
  // to the word, as in "shot#1.png". Key names may hold a space without quotes. The last line has
  // no line end and must still be read.
  auto script = ScriptRunner::parse(
      "# setup\r\n"
      "0.5 press HUD/Accel   # hold\r\n"
      "0.75 click \"Pause Menu/Resume\"\r\n"
      "1 key c\r\n"
      "1 keydown left shift # nitro\n"
      "1.5 axis Horizontal -0.5\n"
      "2 tilt +.25\n"
      "3 screenshot shot#1.png\n"
      "4 quit #done",
      "crlf", error);
  ASSERT_TRUE(script) << error;
  const auto& c = script->commands();
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].argument, "HUD/Accel");
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].argument, "Pause Menu/Resume");
  EXPECT_EQ(c[2].argument, "c");
  EXPECT_EQ(c[3].argument, "left shift");
  EXPECT_EQ(c[4].argument, "Horizontal");
  EXPECT_FLOAT_EQ(c[4].value, -0.5f);
  EXPECT_FLOAT_EQ(c[5].value, 0.25f);
  EXPECT_EQ(c[6].argument, "shot#1.png");
  EXPECT_EQ(c[7].verb, "quit");
}

// The example in the README is parsed as it stands, so it cannot drift from the parser.
TEST(ScriptRunnerTest, TheReadmeExampleParses) {
  std::ifstream in(APETRUCK_README);
  ASSERT_TRUE(in) << APETRUCK_README;
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  std::size_t section = text.find("## Scripts");
  ASSERT_NE(section, std::string::npos);
  // The search needs a fence with nothing after the backticks, so an opening fence with a language
  // name would not be found as the start of the example.
  std::size_t open = text.find("```\n", section);
  ASSERT_NE(open, std::string::npos);
  // Skips the three backticks and the line end, so the block starts with the first script line.
  open += 4;
  std::size_t close = text.find("```", open);
  ASSERT_NE(close, std::string::npos);
  std::string block = text.substr(open, close - open);

  std::string error;
  auto script = ScriptRunner::parse(block, "README.md", error);
  ASSERT_TRUE(script) << error << "\n" << block;
  ASSERT_FALSE(script->commands().empty());
  // A # left in an argument would mean that a comment of the example was read as part of a
  // command.
  for (const auto& c : script->commands()) {
    EXPECT_EQ(c.argument.find('#'), std::string::npos) << "line " << c.line;
  }
  EXPECT_EQ(script->commands().back().verb, "quit");
}

TEST(ScriptRunnerTest, OnlyARegularFileLoads) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("apetruck-scripts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "ok.txt") << "1 quit\n";
  // This is 2 MiB of line ends, so the file has no bad command in it and can be refused only for
  // its size.
  std::ofstream(dir / "big.txt") << std::string(2 << 20, '\n');
  ::mkfifo((dir / "pipe.txt").c_str(), 0600);
  struct Case {
    fs::path path;
    const char* error;  // empty when the script loads
  };
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // does here. A loader that opened the path before looking at its type would hang the test.
  for (const Case& c :
       {Case{dir / "ok.txt", ""}, Case{dir, "is a folder"}, Case{"/dev/null", "is a device"},
        Case{dir / "pipe.txt", "is a pipe"}, Case{dir / "missing.txt", "cannot be read"},
        Case{dir / "big.txt", "is too large"}}) {
    std::string error;
    auto script = ScriptRunner::load(c.path, error);
    EXPECT_EQ(script.has_value(), *c.error == 0) << c.path << ": " << error;
    // For the file that loads, the expected text is empty and find matches it at once, so that
    // case rests on the check above.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  fs::remove_all(dir);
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
  // The script acts before the frame it belongs to, so the frame already sees its presses. The
  // limit of 600 frames ends the loop even if the quit is missed.
  while (running && frames < 600) {
    running = script->runDue(world.runtime().time().unscaledTime, nullptr);
    world.frame();
    ++frames;
    // The key is looked at after every frame and remembered, since the loop goes on long after its
    // line has run.
    sawC = sawC || Input::getKeyDown(KeyCode::C);
    // At 60 frames a second, frame 45 lies between the press at 0.5 s and the release at 1.0 s,
    // and frame 75 lies after the release.
    if (frames == 45) heldAt.push_back(held);  // 0.75 s
    if (frames == 75) heldAt.push_back(held);  // 1.25 s
  }
  EXPECT_EQ(heldAt, (std::vector<bool>{true, false}));
  EXPECT_TRUE(sawC);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.7f);
  // The first call happens at time 0, so call 121 is the one made at 120 / 60 = 2 s. Its frame
  // still runs before the loop ends. One frame of slack covers rounding in the summed time.
  EXPECT_NEAR(frames, 121, 1) << "quit at 2 s";
  EXPECT_TRUE(script->finished());
}

TEST(ScriptRunnerTest, OverlayLinesToggleTheReadOutThroughTheLoopsHook) {
  TestWorld world;
  std::string error;
  auto script = ScriptRunner::parse("0 overlay\n1 overlay\n2 overlay\n", "overlay", error);
  ASSERT_TRUE(script) << error;
  int toggles = 0;
  ScriptRunner::Hooks hooks;
  hooks.toggleOverlay = [&] { ++toggles; };
  // A single call runs all lines that have come due, here those at 0 s and 1 s, which gives two
  // toggles.
  EXPECT_TRUE(script->runDue(1.0, hooks));
  EXPECT_EQ(toggles, 2);
  // The last line is used up without a hook to call. The script has no quit line, so the run goes
  // on even after its final command.
  EXPECT_TRUE(script->runDue(2.0, ScriptRunner::Hooks{})) << "without a window it is skipped";
  EXPECT_EQ(toggles, 2);
  EXPECT_FALSE(ScriptRunner::parse("1 overlay now\n", "extra", error)) << "it takes no words";
}

TEST(ScriptRunnerTest, EachHeldControlIsItsOwnFinger) {
  TestWorld world;
  Input::reset();
  Canvas::setScreenSize(1920, 1080);
  GameObject* hud = GameObject::create("HUD");
  hud->addComponent<Canvas>();
  std::map<std::string, bool> held;
  for (const char* name : {"Accel", "Left"}) {
    GameObject* o = GameObject::create(name, hud);
    o->addComponent<RectTransform>(Vec2{200, 200},
                                   name == std::string("Accel") ? Vec2{1, 0} : Vec2{0, 0});
    auto& events = o->addComponent<PointerEvents>();
    // The name is captured by value because the loop variable is gone when the event fires; the
    // literal it points to stays valid. The map is captured by reference and must outlive the
    // script's run.
    events.onPointerDown.push_back([&held, name] { held[name] = true; });
    events.onPointerUp.push_back([&held, name] { held[name] = false; });
  }
  std::string error;
  auto script = ScriptRunner::parse(
      "0.1 press HUD/Accel\n0.1 press HUD/Left\n0.5 release HUD/Left\n0.9 release HUD/Accel\n"
      "1 quit\n",
      "steer", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::map<std::string, bool>> seen;
  // Here the quit line ends the loop, at about frame 60, after the last of the three frames that
  // are looked at.
  for (int frame = 1; script->runDue(world.runtime().time().unscaledTime, nullptr); ++frame) {
    world.frame();
    // Pushing the map stores a copy, so later presses do not change what was seen. The frames fall
    // while both controls are held, after Left is let go at 0.5 s, and after Accel is let go at
    // 0.9 s.
    if (frame == 18 || frame == 42 || frame == 58) seen.push_back(held);  // 0.3, 0.7, 0.97 s
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0]["Accel"] && seen[0]["Left"]) << "GO and steering held at once";
  EXPECT_TRUE(seen[1]["Accel"]) << "releasing one control lets go of that one only";
  EXPECT_FALSE(seen[1]["Left"]);
  EXPECT_FALSE(seen[2]["Accel"]);
}

TEST(ScriptRunnerTest, AxesDriveTheTruckInALevel) {
  TestWorld world;
  resetRunState();
  UIController::SelectedMissionMode = 1;
  UIController::SelectedLevel = 1;
  // The saved values and the control scheme are set before the scene is built, so they are in
  // place when its objects start.
  world.prefs().setInt("VideoPlayCounter", 1);
  world.prefs().setInt("ControlsPopUpOnceShow", 1);
  Constants::SetVehicleControl("buttons");
  world.build([&] { buildGamePlayScene(); });
  world.frame();
  VehicleControl* car = findObjectOfType<PlayerController>()->getComponent<VehicleControl>();
  std::string error;
  auto script = ScriptRunner::parse("0 axis Horizontal -0.5\n0 axis Vertical 0.8\n", "axes", error);
  ASSERT_TRUE(script) << error;
  // No frame runs between this call and the checks, so the axis lines have to reach the truck
  // within runDue itself.
  script->runDue(0.0, nullptr);
  EXPECT_FLOAT_EQ(car->steerAmount, -0.5f) << "Horizontal steers";
  EXPECT_FLOAT_EQ(car->accelFwd, 0.8f);
  resetRunState();
}

TEST(DesktopControlsTest, KeysLeaveWhatAScriptSetAndTiltUnderTheTiltScheme) {
  TestWorld world;
  Input::reset();
  DesktopControls controls;
  auto key = [&](WindowEvent::Type type, const char* name) {
    WindowEvent e;
    e.type = type;
    e.key = name;
    controls.handle(e);
  };
  Constants::SetVehicleControl("buttons");
  controls.update();
  Input::setAxis("Horizontal", 0.4f);  // as a script's axis and tilt lines do
  Input::setAcceleration({0.3f, 0, 0});
  // Several updates are run because controls that wrote a neutral value while no key is held would
  // wipe out the script's 0.4 and 0.3.
  for (int i = 0; i < 3; ++i) {
    controls.update();
    world.frame();
  }
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.4f) << "no key was touched";
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.3f) << "nor the pad";

  Constants::SetVehicleControl("tilt");
  key(WindowEvent::Type::KeyDown, "left");
  controls.update();
  world.frame();
  // A key that is pressed takes over: the script's 0.3 is replaced by the full tilt to the left.
  EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f) << "the arrow keys tilt";
  key(WindowEvent::Type::KeyUp, "left");
  controls.update();
  world.frame();
  // Letting go sets the tilt to level and does not bring back the script's earlier 0.3.
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
}

}  // namespace
}  // namespace ape::test
