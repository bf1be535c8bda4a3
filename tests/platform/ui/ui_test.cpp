// Layout, pointer presses and tweens of the UI layer.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds a fresh world with one canvas, "HUD", for each test, and each test then hangs its own
// elements from it. Tests place elements, send presses through UiPointer by point or by object
// path, and read back rects, counters or component state. Points are in canvas units with y
// growing upwards, and at 1920x1080 the scale is 1, so literals such as {960, 540} mean the centre
// of the screen.
struct UiTest : ::testing::Test {
  TestWorld world;
  GameObject* canvas = nullptr;

  UiTest() {
    // The screen size is static and outlives a test, and one test below ends at 960x540, so each
    // fixture sets it again before anything is laid out.
    Canvas::setScreenSize(1920, 1080);
    canvas = GameObject::create("HUD");
    canvas->addComponent<Canvas>();
  }

  // A panel of `size` anchored at `anchor`, its pivot moved by `offset`.
  GameObject* element(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset = {0, 0}) {
    GameObject* o = GameObject::create(name, parent);
    o->addComponent<RectTransform>(size, anchor);
    // The local position is the offset of the pivot from the anchor point, not of a corner of the
    // box.
    o->transform().setLocalPosition({offset.x, offset.y, 0});
    return o;
  }
  Button& button(GameObject* o, int* clicks) {
    o->addComponent<Image>();
    Button& b = o->addComponent<Button>();
    // The lambda keeps the pointer itself, so the caller's counter must still exist whenever the
    // button can be clicked.
    b.onClick.addListener([clicks] { ++*clicks; });
    return b;
  }
};

void expectRect(const UiRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(UiTest, AnchorsPivotAndOffsetPlaceTheBox) {
  auto* centre = element("centre", canvas, {200, 100}, {0.5f, 0.5f}, {10, -20});
  // The anchor gives (960, 540), the offset moves it to (970, 520), and the centred pivot takes
  // off half of 200x100, leaving (870, 470) as the lower corner.
  expectRect(centre->getComponent<RectTransform>()->rect(), 870, 470, 200, 100);
  auto* corner = element("corner", canvas, {300, 150}, {1, 0});
  auto* rt = corner->getComponent<RectTransform>();
  rt->pivot = {1, 0};
  expectRect(rt->rect(), 1620, 0, 300, 150);
  auto* child = element("child", corner, {50, 50}, {0, 1});
  child->getComponent<RectTransform>()->pivot = {0, 1};
  // The parent box starts at (1620, 0) and is 150 high, so its top left is (1620, 150). A pivot at
  // the child's own top left puts its lower edge at 150 - 50 = 100.
  expectRect(child->getComponent<RectTransform>()->rect(), 1620, 100, 50, 50);
  auto* full = element("full", canvas, {0, 0}, {0, 0});
  full->getComponent<RectTransform>()->stretch();
  expectRect(full->getComponent<RectTransform>()->rect(), 0, 0, 1920, 1080);
}

TEST_F(UiTest, CanvasFitsTheReferenceAndGrowsAlongTheLongerSide) {
  struct Case {
    int w, h;
    float scale, logicalW, logicalH;
  };
  // The scale is the smaller of width/1920 and height/1080, and the logical size is the screen
  // divided by it. For 1280x1024 that is min(0.667, 0.948), so the height becomes 1024 / 0.667 =
  // 1536 while the width stays 1920.
  for (Case c : {Case{1920, 1080, 1, 1920, 1080}, Case{960, 540, 0.5f, 1920, 1080},
                 Case{2560, 1080, 1, 2560, 1080}, Case{1280, 1024, 1280.0f / 1920, 1920, 1536}}) {
    Canvas::setScreenSize(c.w, c.h);
    EXPECT_FLOAT_EQ(Canvas::scaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(Canvas::logicalSize().x, c.logicalW, 1e-3f);
    EXPECT_NEAR(Canvas::logicalSize().y, c.logicalH, 1e-3f);
  }
  Canvas::setScreenSize(960, 540);
  Vec2 p = Canvas::screenToCanvas({0, 0});
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 1080) << "the window's top is the canvas's top";
}

TEST_F(UiTest, AButtonClicksWhenReleasedOverIt) {
  int clicks = 0;
  button(element("Ok", canvas, {200, 100}, {0.5f, 0.5f}), &clicks);
  // The button covers x 860 to 1060 and y 490 to 590, so (965, 545) below still counts as over it
  // and (100, 100) does not.
  UiPointer::downAt({960, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(UiPointer::held(), nullptr);
  UiPointer::upAt({965, 545});
  EXPECT_EQ(clicks, 1);
  UiPointer::downAt({960, 540});
  UiPointer::upAt({100, 100});  // dragged off before letting go
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(UiPointer::held(), nullptr);
}

TEST_F(UiTest, TopmostElementTakesThePress) {
  int under = 0, over = 0;
  button(element("Under", canvas, {400, 400}, {0.5f, 0.5f}), &under);
  auto* panel = element("Panel", canvas, {300, 300}, {0.5f, 0.5f});
  panel->addComponent<Image>();  // a plain panel blocks what lies below it
  // The path names the lower button, yet the press still goes through the hit test, so the 300x300
  // panel covering its centre receives it.
  UiPointer::clickPath("Under");
  EXPECT_EQ(under, 0) << "the panel over it takes the press";
  panel->setActive(false);
  UiPointer::downAt({960, 540});
  UiPointer::upAt({960, 540});
  EXPECT_EQ(under, 1);

  GameObject* top = GameObject::create("Popup");
  top->addComponent<Canvas>().sortingOrder = 5;
  button(element("Close", top, {100, 100}, {0.5f, 0.5f}), &over);
  UiPointer::downAt({960, 540});
  UiPointer::upAt({960, 540});
  EXPECT_EQ(over, 1) << "a higher canvas is on top";
  EXPECT_EQ(under, 1);
}

TEST_F(UiTest, DisabledOrHiddenButtonsDoNothing) {
  int clicks = 0;
  GameObject* o = element("B", canvas, {200, 100}, {0.5f, 0.5f});
  Button& b = button(o, &clicks);
  // Writes the field directly, while the next test goes through setInteractable, which also
  // changes the image's colour.
  b.interactable = false;
  UiPointer::downAt({960, 540});
  UiPointer::upAt({960, 540});
  b.interactable = true;
  o->setActive(false);
  // An inactive object makes clickPath return false, unlike a button that is active but not
  // interactable, which returns true and refuses the press.
  EXPECT_FALSE(UiPointer::clickPath("B"));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, ADisabledButtonLooksDisabledAndSaysWhenItRefusesAPress) {
  int clicks = 0, refusals = 0;
  GameObject* o = element("B", canvas, {200, 100}, {0.5f, 0.5f});
  Button& b = button(o, &clicks);
  b.onRefused.addListener([&] { ++refusals; });
  Image& image = *o->getComponent<Image>();
  image.color = Color{1, 0.5f, 0, 1};
  b.setInteractable(false);
  EXPECT_LT(image.color.a, 1.0f);
  // Red starts at 1 and blue at 0, so they can only match if the tint was really replaced.
  EXPECT_FLOAT_EQ(image.color.r, image.color.b) << "greyed";
  EXPECT_TRUE(UiPointer::clickPath("B"));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(refusals, 1);
  b.setInteractable(true);
  EXPECT_FLOAT_EQ(image.color.g, 0.5f) << "its own colour again";
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  EXPECT_TRUE(UiPointer::clickPath("B"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(refusals, 1);
}

TEST_F(UiTest, PedalsGetDownAndUpAndChildrenReachTheirParent) {
  std::vector<std::string> seen;
  GameObject* pedal = element("Accel", canvas, {200, 200}, {1, 0}, {-150, 150});
  auto& events = pedal->addComponent<PointerEvents>();
  events.onPointerDown.push_back([&] { seen.push_back("down"); });
  events.onPointerUp.push_back([&] { seen.push_back("up"); });
  GameObject* icon = element("Icon", pedal, {80, 80}, {0.5f, 0.5f});
  // The icon has an image but no handlers, so a press that lands on it must climb to the pedal,
  // which then counts as the held object.
  icon->addComponent<Image>();
  EXPECT_TRUE(UiPointer::pressPath("HUD/Accel/Icon"));
  EXPECT_TRUE(UiPointer::isHeld(*pedal));
  UiPointer::releasePath("Accel/Icon");
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiTest, APedalThatHidesWhileHeldLetsGoAndALateLiftReachesNothingElse) {
  int downs = 0, ups = 0;
  GameObject* hud = element("Controls", canvas, {1920, 1080}, {0.5f, 0.5f});
  GameObject* pedal = element("Accel", hud, {200, 200}, {1, 0}, {-150, 150});
  auto& events = pedal->addComponent<PointerEvents>();
  events.onPointerDown.push_back([&] { ++downs; });
  events.onPointerUp.push_back([&] { ++ups; });
  // The anchor (1920, 0) plus the offset gives a centre of (1770, 150). It is read before the
  // parent is hidden and reused for each press.
  Vec2 at = pedal->getComponent<RectTransform>()->rect().center();

  // Hidden under the finger (a pop-up takes the screen): the pedal lets go at once.
  UiPointer::downAt(at, 4);
  hud->setActive(false);
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(UiPointer::isHeld(*pedal));
  UiPointer::upAt(at, 4);
  EXPECT_EQ(ups, 1) << "the finger lifting later adds nothing";

  // A press still held when its control comes back is released by its pointer id.
  hud->setActive(true);
  UiPointer::downAt(at, 5);
  events.setEnabled(false);  // gone without the object hiding
  EXPECT_EQ(ups, 2);
  events.setEnabled(true);
  UiPointer::downAt(at, 6);
  UiPointer::release(6);
  // Pointers 4, 5 and 6 each pressed once. The matching ups came from hiding the parent, disabling
  // the component and releasing by id, so downs and ups stay paired.
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(ups, 3);
}

TEST_F(UiTest, JoystickFollowsTheDragAndCentresOnRelease) {
  GameObject* stick = element("Stick", canvas, {240, 240}, {0, 0}, {200, 200});
  auto& j = stick->addComponent<Joystick>();
  j.radius = 100;
  UiPointer::downAt({200, 200}, 3);
  // The stick's centre is (200, 200), so 50 units to the right over a radius of 100 reads 0.5. The
  // later drag of 200 units up would read 2 without the clamp.
  UiPointer::moveAt({250, 200}, 3);
  EXPECT_FLOAT_EQ(j.horizontal(), 0.5f);
  UiPointer::moveAt({200, 400}, 3);
  EXPECT_FLOAT_EQ(j.vertical(), 1.0f) << "clamped to the radius";
  UiPointer::upAt({200, 400}, 3);
  EXPECT_FLOAT_EQ(j.vertical(), 0.0f);
}

TEST_F(UiTest, TweensSlideOnRealTimeBothWays) {
  GameObject* panel = element("Task", canvas, {400, 200}, {0.5f, 1});
  auto& tween = panel->addComponent<PositionTween>();
  tween.from = {0, 300, 0};
  tween.to = {0, -150, 0};
  tween.duration = 0.5f;
  tween.ResetToBeginning();
  // With the time scale at zero, scaled time stands still, so the panel moves only if the tween
  // counts real time.
  Time::setTimeScale(0.0f);
  tween.PlayForward();
  world.seconds(0.25f);
  // Half of the 0.5 s duration lies midway between 300 and -150, which is 75. The tolerance leaves
  // room for time advancing in frames.
  EXPECT_NEAR(panel->transform().localPosition().y, 75, 2);
  world.seconds(0.5f);
  EXPECT_FLOAT_EQ(panel->transform().localPosition().y, -150);
  tween.PlayReverse();
  // Running 0.6 s, longer than the duration, also checks that the tween stops exactly at its start
  // value instead of overshooting.
  world.seconds(0.6f);
  EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 300);
}

}  // namespace
}  // namespace ape::test
