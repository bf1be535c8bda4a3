// Draws small interfaces offscreen and checks the picture: rounded panels and their
// shadows, icons, the display face, a held button's press animation and the fade after a
// scene loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_ui_pass.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_transition.h"

namespace ape::test {
namespace {

// 320 x 180 pixels: six canvas units to a pixel on the 1920 x 1080 reference layout.
constexpr int kW = 320, kH = 180;
constexpr float kUnitsPerPixel = Canvas::kReferenceWidth / kW;

using Rgb = std::array<std::uint8_t, 3>;

// Every test gets its own hidden window, runtime and canvas. Members die in reverse order, so the
// window, declared first, outlives the runtime and its objects; renderers are locals of the tests
// and go before both.
struct UiPassTest : ::testing::Test {
  std::unique_ptr<Window> window;
  Runtime rt;
  GameObject* canvas = nullptr;

  void SetUp() override {
    // The last argument 0 keeps a driver that is already set. It has to come before the window
    // opens, since SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = Window::open({.width = kW, .height = kH, .vsync = false, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
    canvas = GameObject::create("HUD");
    canvas->addComponent<Canvas>();
  }

  // A panel of `size` canvas units centred `offset` from the canvas's centre.
  Image& panel(Vec2 size, const Color& color, Vec2 offset = {0, 0}, GameObject* parent = nullptr) {
    // Without a parent the panel hangs on the canvas. With one, the offset counts from that
    // parent, so a badge or icon moves and scales along with it.
    GameObject* o = GameObject::create("Panel", parent != nullptr ? parent : canvas);
    o->addComponent<RectTransform>(size);
    o->transform().setLocalPosition({offset.x, offset.y, 0});
    Image& img = o->addComponent<Image>();
    img.color = color;
    return img;
  }

  // The canvas point (units from the centre, y up) as the window pixel it lands on.
  static Rgb at(const std::vector<std::uint8_t>& rgb, Vec2 fromCentre) {
    // The y axis flips because picture rows run downwards. The point {-470, 230} gives x = 490 / 6
    // = 81 and y = 310 / 6 = 51 after truncation. Nothing checks the range, so x must stay in -960
    // up to but not including 960, and y above -540 and at most 540.
    int x = static_cast<int>((Canvas::kReferenceWidth / 2 + fromCentre.x) / kUnitsPerPixel);
    int y = static_cast<int>((Canvas::kReferenceHeight / 2 - fromCentre.y) / kUnitsPerPixel);
    std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }

  // Counts pixels whose three channels add up to more than 60 of 765, so pure red counts as much
  // as white, and near-black edge pixels do not.
  static int lit(const std::vector<std::uint8_t>& rgb) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60;
    return n;
  }

  // Lends the renderer to the runtime only for this call, steps it by 1/60 s a frame and reads
  // back what the last frame left. Frames run outside such a scope advance the game without this
  // renderer.
  std::vector<std::uint8_t> draw(GLRenderer& renderer, int frames = 1) {
    Runtime::SubsystemScope drawing(rt, renderer);
    for (int i = 0; i < frames; ++i)
      rt.frame(1.0f / 60);
    return window->readPixels();
  }

  void dump(const std::vector<std::uint8_t>& rgb) {
    if (const char* out = std::getenv("APETRUCK_TEST_PNG")) writePng(out, kW, kH, rgb);
  }
};

TEST_F(UiPassTest, RoundedCornersAreClearAndTheBoxKeepsItsSidesHoweverItIsTurnedOrScaled) {
  // A 960 x 480 green panel; the probes are in its own frame, before turn and scale.
  struct Case {
    const char* what;
    float radius, rotation, scale;
    bool cornerClear;
  };
  const Case cases[] = {
      {"square corners stay as they were", 0, 0, 1, false},
      {"a rounded panel", 120, 0, 1, true},
      {"turned a quarter", 120, 90, 1, true},
      {"at half size", 120, 0, 0.5f, true},
      {"a radius past half the short side is a pill", 5000, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image& img = panel({960, 480}, Color::green());
    img.cornerRadius = c.radius;
    img.rotation = c.rotation;
    img.transform().setLocalScale({c.scale, c.scale, 1});
    GLRenderer renderer(*window);
    auto rgb = draw(renderer);
    // Scales the point first and then turns it counter-clockwise, as the panel itself is placed.
    // At 90 degrees the top probe {0, 228} lands at {-228, 0}.
    auto probe = [&](Vec2 local) {
      float a = c.rotation * math::kDeg2Rad;
      Vec2 s = local * c.scale;
      return at(rgb,
                {s.x * std::cos(a) - s.y * std::sin(a), s.x * std::sin(a) + s.y * std::cos(a)});
    };
    EXPECT_GT(probe({0, 0})[1], 200) << "the middle";
    // The panel reaches 240 up and 480 to the side, so these two probes sit 12 units, or two
    // pixels, inside the straight edges.
    EXPECT_GT(probe({0, 228})[1], 200) << "the middle of the top side";
    EXPECT_GT(probe({-468, 0})[1], 200) << "the middle of the left side";
    if (c.cornerClear) {
      // With radius 120 the corner's arc is centred at {-360, 120}. The probe is about 156 units
      // from it, so it lies outside the curve although it is inside the box. The pill's radius is
      // held to 240, and the probe is then about 325 from its centre.
      EXPECT_LT(probe({-470, 230})[1], 30) << "the top left corner";
      EXPECT_LT(probe({470, -230})[1], 30) << "the bottom right corner";
    } else {
      EXPECT_GT(probe({-470, 230})[1], 200);
    }
    if (c.radius > 0 && c.scale == 1 && c.rotation == 0) {
      std::set<int> greens;
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        greens.insert(rgb[i + 1]);
      EXPECT_GT(greens.size(), 6u) << "the curve's edge pixels take in-between shades";
    }
    // A frame runs after the destroy so the panel is gone before the next case draws its own at
    // the same place.
    destroy(&img.gameObject());
    rt.frame(1.0f / 60);
  }
}

// The bar spans -600 to 600 and a fill of 0.5 ends at 0. The rounding belongs to the whole bar and
// not to its filled part, which the probes near the two ends tell apart.
TEST_F(UiPassTest, ABarWithRoundedEndsIsCutFlatWhereItsFillEnds) {
  Image& bar = panel({1200, 240}, Color::green());
  bar.cornerRadius = 120;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.setFillAmount(0.5f);
  GLRenderer renderer(*window);
  auto rgb = draw(renderer);
  EXPECT_LT(at(rgb, {-597, 117})[1], 30) << "the left end is round";
  EXPECT_GT(at(rgb, {-590, 0})[1], 200);
  // If the fill had a rounded end of its own, its arc would be centred at {-120, 0} and this
  // point, about 151 units away, would be clear.
  EXPECT_GT(at(rgb, {-12, 105})[1], 200) << "full height up to where the fill ends";
  EXPECT_LT(at(rgb, {12, 0})[1], 30) << "nothing past it";
  EXPECT_LT(at(rgb, {500, 0})[1], 30);
}

TEST_F(UiPassTest, AShadowDarkensBelowAndRightOfThePanelAndFadesOut) {
  Image& floor = panel({1920, 1080}, Color{0.5f, 0.5f, 0.5f, 1});
  (void)floor;
  Image& card = panel({600, 400}, Color::white());
  card.cornerRadius = 40;
  card.shadow = 120;
  GLRenderer renderer(*window);
  auto rgb = draw(renderer);
  dump(rgb);
  // The floor's shade is measured from the picture and then used as the baseline for the other
  // probes, so they do not depend on how 0.5 rounds to a byte.
  int grey = at(rgb, {-800, 450})[0];
  EXPECT_NEAR(grey, 128, 3) << "far from the panel";
  EXPECT_GT(at(rgb, {0, 0})[0], 250) << "the panel itself is untouched";
  EXPECT_NEAR(at(rgb, {-330, 230})[0], grey, 3) << "above and left stays lit";
  // Along the side below the panel: dark just under it, lighter further out, clear at the end.
  int near = at(rgb, {0, -215})[0], mid = at(rgb, {0, -245})[0], far = at(rgb, {0, -300})[0];
  // The card's bottom edge is at -200, so the three probes lie 15, 45 and 100 units below it. Only
  // the order of shades is checked, not the exact falloff.
  EXPECT_LT(near, grey - 25);
  EXPECT_GT(mid, near);
  EXPECT_LT(mid, grey);
  EXPECT_NEAR(far, grey, 3);
  EXPECT_LT(at(rgb, {315, 0})[0], grey - 20) << "and to the right";

  // Through a see-through panel the shadow's middle shows; without a shadow it does not.
  card.color = Color{1, 1, 1, 0.5f};
  auto seeThrough = draw(renderer);
  card.shadow = 0;
  auto plain = draw(renderer);
  EXPECT_LT(at(seeThrough, {0, 0})[0], at(plain, {0, 0})[0] - 10);
  EXPECT_EQ(at(plain, {0, -245}), at(plain, {-800, 450})) << "no shadow, nothing below";
}

TEST_F(UiPassTest, AnIconDrawsItsShapeTintedAndOtherSpritesStayPlainRectangles) {
  std::vector<std::string> warnings;
  // The sink keeps only warnings that mention an icon, so other messages cannot upset the count
  // below. It writes to a local vector by reference.
  Log::Sink previous = Log::setSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning && m.find("icon") != std::string_view::npos)
      warnings.emplace_back(m);
  });
  // Wide boxes: the icon keeps its square shape in the middle.
  Image& cross = panel({600, 300}, Color::red(), {-480, 200});
  cross.sprite = "icon:close";
  Image& star = panel({300, 300}, Color::green(), {0, 200});
  star.sprite = "icon:star";
  Image& outline = panel({300, 300}, Color::green(), {480, 200});
  outline.sprite = "icon:star_outline";
  Image& unknown = panel({300, 240}, Color{0, 0, 1, 1}, {-480, -250});
  unknown.sprite = "icon:no_such_icon";
  Image& tag = panel({300, 240}, Color{0, 0, 1, 1}, {0, -250});
  tag.sprite = "house_ad";  // a screen's state tag, not an icon
  GLRenderer renderer(*window);
  auto rgb = draw(renderer, 3);
  dump(rgb);
  // The old sink goes back before the assertions, since a failed ASSERT leaves the test at once
  // and the sink would keep a reference to a dead vector.
  Log::setSink(previous);

  EXPECT_GT(at(rgb, {-480, 200})[0], 200) << "where the cross's arms meet";
  EXPECT_LT(at(rgb, {-480, 200})[1], 40) << "tinted red";
  EXPECT_GT(at(rgb, {-480 + 60, 200 + 60})[0], 200) << "along an arm";
  EXPECT_LT(at(rgb, {-480, 200 + 110})[0], 40) << "between two arms";
  // The box is 600 wide but the icon takes only the 300 square in its middle, 150 to each side;
  // 270 to the left is inside the box and outside the icon.
  EXPECT_LT(at(rgb, {-480 - 270, 200})[0], 40) << "the box beside the square icon";
  EXPECT_GT(at(rgb, {0, 200})[1], 200) << "a filled star's middle";
  EXPECT_LT(at(rgb, {480, 200})[1], 40) << "an outline star's middle";
  EXPECT_GT(at(rgb, {480, 200 + 105})[1], 150) << "its top point";
  for (Vec2 p : {Vec2{-480 - 145, -250 + 115}, Vec2{-145, -250 + 115}})
    EXPECT_GT(at(rgb, p)[2], 200) << "plain rectangles to their corners";
  ASSERT_EQ(warnings.size(), 1u) << "one warning however often it is drawn";
  EXPECT_NE(warnings[0].find("no_such_icon"), std::string::npos);
}

// Tiles are 180 wide and 220 apart, so they do not overlap and all shapes can go before all icons
// and glyphs without changing the picture.
TEST_F(UiPassTest, LabelsAndIconsOfSideBySideButtonsShareADrawCallAndWhatCoversThemStays) {
  // Eight tiles, each with an icon and a label: one run of shapes, one of icons and glyphs.
  for (int i = 0; i < 8; ++i) {
    Image& tile = panel({180, 180}, Color{0, 0, 1, 1}, {-800.0f + 220.0f * i, 200});
    tile.cornerRadius = 30;
    tile.shadow = 10;
    panel({100, 100}, Color::white(), {0, 20}, &tile.gameObject()).sprite = "icon:pause";
    GameObject* label = GameObject::create("Label", &tile.gameObject());
    label->addComponent<RectTransform>(Vec2{180, 40}).transform().setLocalPosition({0, -60, 0});
    Text& t = label->addComponent<Text>();
    t.text = "Go";
    t.fontSize = 36;
  }
  // The pass is driven directly to read its draw call count, so the canvas must be told the screen
  // size here, before the first draw.
  GLUiPass pass;
  Canvas::setScreenSize(kW, kH);
  pass.draw(kW, kH, "");
  EXPECT_EQ(pass.drawCalls(), 2);
  auto rgb = window->readPixels();
  EXPECT_EQ(at(rgb, {-800 - 22, 220})[0], 255) << "an icon's bar over its tile";
  EXPECT_EQ(at(rgb, {-800 - 22, 220})[2], 255);
  EXPECT_EQ(at(rgb, {-800, 220}), (Rgb{0, 0, 255})) << "the tile between the bars";

  // A panel over the first icon is drawn after it, so it hides it: a third run.
  panel({200, 200}, Color::red(), {-800, 200});
  pass.draw(kW, kH, "");
  EXPECT_EQ(pass.drawCalls(), 3);
  rgb = window->readPixels();
  EXPECT_EQ(at(rgb, {-800 - 22, 220}), (Rgb{255, 0, 0}));
  // The red panel covers x from -900 to -700. This probe is at -602, on the second tile's icon,
  // and shows that splitting the run lost nothing.
  EXPECT_EQ(at(rgb, {-800 + 220 - 22, 220}), (Rgb{255, 255, 255})) << "the next icon still shows";
}

TEST_F(UiPassTest, TheDisplayFaceDrawsOtherGlyphsThanTheBodyFace) {
  GameObject* label = GameObject::create("Title", canvas);
  label->addComponent<RectTransform>().stretch();
  Text& text = label->addComponent<Text>();
  text.text = "Garage";
  text.fontSize = 300;
  GLRenderer renderer(*window);
  auto body = draw(renderer);
  text.face = Text::Face::Display;
  auto display = draw(renderer);
  EXPECT_GT(lit(body), 1000);
  EXPECT_GT(lit(display), 1000);
  int differ = 0;
  // Reads one channel per pixel and counts those that are bright in one picture only. Soft edges
  // that differ by a few shades do not add to it.
  for (std::size_t i = 0; i < body.size(); i += 3)
    differ += (body[i] > 128) != (display[i] > 128);
  EXPECT_GT(differ, 1000) << "another typeface, not the same glyphs again";
}

TEST_F(UiPassTest, AHeldButtonEasesToItsPressedScaleOnRealTimeAndBack) {
  struct Case {
    float pressedScale;
    float heldShare;  // share of the released picture's pixels while fully held
  };
  for (Case c : {Case{0.9f, 0.81f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(c.pressedScale);
    Time::setTimeScale(0);  // a paused menu: the animation runs on real time
    Image& face = panel({600, 300}, Color::white());
    Button& button = face.gameObject().addComponent<Button>();
    button.pressedShade = 1;  // only the size tells
    button.pressedScale = c.pressedScale;
    // The badge spans 200 to 300 to the right of the centre. At 0.9 it spans 180 to 270, so the
    // probe at 285 turns from red to black and the one at 190 is red.
    panel({100, 100}, Color::red(), {250, 0}, &face.gameObject());  // a badge on it
    GLRenderer renderer(*window);
    auto releasedPicture = draw(renderer);
    int released = lit(releasedPicture);
    UiPointer::downAt({960, 540});
    int first = lit(draw(renderer));
    auto heldPicture = draw(renderer, 6);  // 100 ms
    int held = lit(heldPicture);
    UiPointer::upAt({-100, -100});  // lifted away from it: no click
    int back = lit(draw(renderer, 6));
    // Both sides shrink, so the area goes by the square: 100 x 50 pixels become 90 x 45, and 4050
    // / 5000 is 0.81. The tolerance covers edge pixels.
    EXPECT_NEAR(static_cast<float>(held) / static_cast<float>(released), c.heldShare, 0.03f);
    EXPECT_EQ(at(releasedPicture, {285, 0}), (Rgb{255, 0, 0}));
    if (c.pressedScale < 1) {
      EXPECT_LT(first, released) << "it starts shrinking at once";
      EXPECT_GT(first, held) << "and takes a few frames";
      EXPECT_EQ(at(heldPicture, {285, 0}), (Rgb{0, 0, 0})) << "the badge moves in with it";
      EXPECT_EQ(at(heldPicture, {190, 0}), (Rgb{255, 0, 0}));
    } else {
      EXPECT_EQ(heldPicture, releasedPicture);
    }
    EXPECT_EQ(back, released);
    destroy(&face.gameObject());
    rt.frame(1.0f / 60);
  }
}

TEST_F(UiPassTest, AFadeFromBlackFollowsASceneLoadOnRealTimeAndZeroSecondsDrawsNone) {
  // The scene is one white panel over the whole canvas, so the centre pixel's brightness shows the
  // fade alone.
  rt.addScene("menu", [] {
    GameObject* hud = GameObject::create("HUD");
    hud->addComponent<Canvas>();
    GameObject* o = GameObject::create("Panel", hud);
    o->addComponent<RectTransform>().stretch();
    o->addComponent<Image>().color = Color::white();
  });
  GLRenderer renderer(*window);
  // The scope lasts for the whole test because the frames are stepped directly here and not
  // through draw.
  Runtime::SubsystemScope drawing(rt, renderer);
  Time::setTimeScale(0);
  auto centre = [&] { return at(window->readPixels(), {0, 0})[0]; };

  Scenes::load("menu");
  rt.frame(1.0f / 60);
  EXPECT_EQ(centre(), 255) << "off unless the game sets a length";

  UiTransition::setSeconds(0.5f);
  // Loading the same scene again is enough to start a fade, now that a length is set.
  Scenes::load("menu");
  rt.frame(1.0f / 60);
  EXPECT_EQ(centre(), 0) << "black on the frame the scene loads";
  // Fifteen frames are 0.25 s, half of the length. The wide bounds leave the shape of the fade
  // open and only ask that it is neither black nor finished.
  for (int i = 0; i < 15; ++i)
    rt.frame(1.0f / 60);
  int half = centre();
  EXPECT_GT(half, 40);
  EXPECT_LT(half, 250);
  // With the load frame this makes 36 frames, or 0.6 s, which is past the 0.5 s length.
  for (int i = 0; i < 20; ++i)
    rt.frame(1.0f / 60);
  EXPECT_EQ(centre(), 255) << "gone after its length";
}

}  // namespace
}  // namespace ape::test
