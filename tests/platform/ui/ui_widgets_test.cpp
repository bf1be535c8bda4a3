// The UI widgets the device layer builds its overlays from.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// The first case meets all four conditions and each of the others breaks just one, so a failing
// case points at the condition that was ignored.
TEST(Button, PressRunsListenersOnlyWhenInteractableAndActiveAndEnabled) {
  struct Case {
    bool interactable, enabled, objectActive, parentActive;
    bool runs;
  };
  const Case cases[] = {
      {true, true, true, true, true},   {false, true, true, true, false},
      {true, false, true, true, false}, {true, true, false, true, false},
      {true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.interactable << c.enabled << c.objectActive << c.parentActive);
    // A new world for each case keeps objects and listeners of the previous one out of it.
    TestWorld world;
    GameObject* parent = GameObject::create("Panel");
    GameObject* object = GameObject::create("Button", parent);
    auto& button = object->addComponent<Button>();
    std::vector<std::string> ran;
    button.onClick.addListener([&] { ran.push_back("first"); });
    button.onClick.addListener([&] { ran.push_back("second"); });
    button.interactable = c.interactable;
    // This switches off the component alone, while the next lines switch off its object and then
    // the object's parent.
    button.setEnabled(c.enabled);
    object->setActive(c.objectActive);
    parent->setActive(c.parentActive);

    EXPECT_EQ(button.press(), c.runs);
    const std::vector<std::string> expected =
        c.runs ? std::vector<std::string>{"first", "second"} : std::vector<std::string>{};
    EXPECT_EQ(ran, expected);
  }
}

TEST(Button, ListenersChangedDuringAPressApplyFromTheNextPress) {
  TestWorld world;
  auto& button = GameObject::create("Button")->addComponent<Button>();
  int a = 0;
  int b = 0;
  // The first listener clears the list while it is being run, itself included. The second must
  // still run, giving a = 2, and the newly added one must wait, leaving b at 0.
  button.onClick.addListener([&] {
    ++a;
    button.onClick.removeAllListeners();
    button.onClick.addListener([&] { ++b; });
  });
  button.onClick.addListener([&] { ++a; });
  button.press();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
  // Now only the replacement is registered, so b moves and a stays.
  button.press();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  button.onClick.removeAllListeners();
  // The result says that the button accepted the press, not that a listener ran: the list is empty
  // here.
  EXPECT_TRUE(button.press());
  EXPECT_EQ(b, 1);
}

TEST(Image, FillAmountIsClampedToTheUnitRange) {
  struct Case {
    float given;
    float kept;
  };
  // NaN fails every comparison, so a plain clamp could let it through; it has to end up as 0.
  const Case cases[] = {{0.25f, 0.25f},
                        {-0.5f, 0.0f},
                        {1.5f, 1.0f},
                        {0.0f, 0.0f},
                        {1.0f, 1.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  Image image;
  for (const Case& c : cases) {
    image.setFillAmount(c.given);
    EXPECT_EQ(image.fillAmount(), c.kept) << c.given;
  }
}

}  // namespace
}  // namespace ape::test
