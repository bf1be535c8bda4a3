/*
 * Checks that input set between frames is read back correctly once a frame is stepped, and that
 * key names map to key codes. The fixture clears the input state, then each of its tests sets
 * keys, axes, buttons or touches, calls world.frame() and queries the result. A down or up edge
 * lasts one frame, while the held state lasts until the release is seen.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct InputTest : ::testing::Test {
  TestWorld world;
  // Input is static and shared by the tests, so state left by an earlier one is cleared.
  InputTest() { Input::reset(); }
};

TEST_F(InputTest, KeyDownHeldAndUpEachLastTheRightFrames) {
  Input::setKey(KeyCode::C, true);
  world.frame();
  EXPECT_TRUE(Input::getKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::getKey(KeyCode::C));
  world.frame();
  EXPECT_FALSE(Input::getKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::getKey(KeyCode::C));
  Input::setKey(KeyCode::C, false);
  world.frame();
  EXPECT_TRUE(Input::getKeyUp(KeyCode::C));
  EXPECT_FALSE(Input::getKey(KeyCode::C));
  world.frame();
  EXPECT_FALSE(Input::getKeyUp(KeyCode::C));
}

TEST_F(InputTest, ATapBetweenTwoFramesIsNotLost) {
  Input::setKey(KeyCode::C, true);
  Input::setKey(KeyCode::C, false);
  world.frame();
  // The press and the release are spread over two frames: the first reports down and held, the
  // second up, so code that polls once a frame sees both.
  EXPECT_TRUE(Input::getKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::getKey(KeyCode::C));
  EXPECT_FALSE(Input::getKeyUp(KeyCode::C));
  world.frame();
  EXPECT_FALSE(Input::getKey(KeyCode::C));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::C));
}

TEST_F(InputTest, AxesClampAndButtonsHold) {
  Input::setAxis("Horizontal", 3.0f);
  Input::setButton("Jump", true);
  world.frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxis("Unknown"), 0.0f);
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  world.frame();
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_FALSE(Input::getButtonDown("Jump"));
}

TEST_F(InputTest, TouchesBeginMoveAndEndOverFrames) {
  Input::touchDown(3, {100, 200});
  world.frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // getTouch() takes an index into the current touches, not the finger number 3 given to
  // touchDown().
  EXPECT_EQ(Input::getTouch(0).phase, Touch::Phase::Began);
  world.frame();
  EXPECT_EQ(Input::getTouch(0).phase, Touch::Phase::Stationary);
  Input::touchMove(3, {120, 210});
  world.frame();
  EXPECT_EQ(Input::getTouch(0).phase, Touch::Phase::Moved);
  EXPECT_FLOAT_EQ(Input::getTouch(0).position.x, 120);
  Input::touchUp(3, {120, 210});
  world.frame();
  EXPECT_EQ(Input::getTouch(0).phase, Touch::Phase::Ended);
  // The ended touch stays listed for one frame, so its last phase can be read, and is then
  // dropped.
  world.frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(KeyNameTest, NamesFromTheWindowMapToKeys) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  for (Case c : {Case{"c", KeyCode::C}, Case{"r", KeyCode::R}, Case{"space", KeyCode::Space},
                 Case{"left shift", KeyCode::LeftShift}, Case{"f11", KeyCode::F11},
                 Case{"f3", KeyCode::F3}, Case{"up", KeyCode::UpArrow}, Case{"7", KeyCode::Alpha7},
                 Case{"escape", KeyCode::Escape}, Case{"nonsense", KeyCode::None}}) {
    EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
  }
}

}  // namespace
}  // namespace ape::test
