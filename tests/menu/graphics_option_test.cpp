// The options panel's Graphics button: each press saves the next choice and shows it.
#include "menu/graphics_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "shell/pref_keys.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

TEST(GraphicsOptionTest, PressesGoRoundTheChoicesAndSaveEachAtOnce) {
  TestWorld world;
  GraphicsOption* option = nullptr;
  Text* caption = nullptr;
  world.build([&] {
    GameObject* button = GameObject::create("Graphics");
    caption = &GameObject::create("Label", button)->addComponent<Text>();
    option = &button->addComponent<GraphicsOption>();
    option->caption = caption;
  });
  world.frame();
  EXPECT_EQ(caption->text, "Graphics: Auto") << "nothing saved yet";
  EXPECT_FALSE(world.prefs().hasKey(PrefKeys::graphics)) << "showing it writes nothing";
  std::vector<std::string> shown;
  std::vector<int> saved;
  for (int i = 0; i < 4; ++i) {
    option->Clicked();
    shown.push_back(caption->text);
    saved.push_back(world.prefs().getInt(PrefKeys::graphics, -1));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Graphics: High", "Graphics: Medium", "Graphics: Low",
                                             "Graphics: Auto"}));
  EXPECT_EQ(saved, (std::vector<int>{1, 2, 3, 0}));
  // A value the game does not know (a newer version's, a damaged store) reads as Auto.
  world.prefs().setInt(PrefKeys::graphics, 9);
  option->Clicked();
  EXPECT_EQ(caption->text, "Graphics: High");
}

}  // namespace
}  // namespace ape::test
