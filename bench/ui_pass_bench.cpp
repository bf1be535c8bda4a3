// The interface pass on the GL the machine has (a software rasteriser here), at 1280x720: a
// menu screen of a card, a title, sixteen buttons and a bar, drawn flat as before, with
// rounded corners, with rounded corners and drop shadows, and with icons on the buttons.
// Each iteration is one whole frame, finished, so the rasteriser's pixel work counts.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ape {
namespace {

enum Look { kFlat, kRounded, kShadowed, kIcons };

Image& widget(GameObject* parent, Vec2 size, Vec2 at, const Color& color) {
  GameObject* o = GameObject::create("Widget", parent);
  o->addComponent<RectTransform>(size);
  o->transform().setLocalPosition({at.x, at.y, 0});
  Image& img = o->addComponent<Image>();
  img.color = color;
  return img;
}

void buildMenu(Look look) {
  Runtime::BuildScope scope;
  GameObject* canvas = GameObject::create("Menu");
  canvas->addComponent<Canvas>();
  widget(canvas, {1920, 1080}, {0, 0}, Color{0.2f, 0.5f, 0.8f, 1});
  Image& card = widget(canvas, {1300, 760}, {0, 20}, Color{0.98f, 0.97f, 0.93f, 1});
  bool rounded = look != kFlat, shadowed = look >= kShadowed;
  card.cornerRadius = rounded ? 48.0f : 0.0f;
  card.shadow = shadowed ? 40.0f : 0.0f;
  GameObject* title = GameObject::create("Title", &card.gameObject());
  title->addComponent<RectTransform>(Vec2{1200, 150})
      .gameObject()
      .transform()
      .setLocalPosition({0, 270, 0});
  Text& text = title->addComponent<Text>();
  text.text = "Mission Complete!";
  text.fontSize = 110;
  text.face = look >= kShadowed ? Text::Face::Display : Text::Face::Body;
  for (int i = 0; i < 16; ++i) {
    Image& tile = widget(
        &card.gameObject(), {130, 130},
        {-570.0f + static_cast<float>(i % 8) * 163.0f, 40.0f - static_cast<float>(i / 8) * 160.0f},
        Color{0.2f, 0.45f, 0.75f, 1});
    tile.cornerRadius = rounded ? 28.0f : 0.0f;
    tile.shadow = shadowed ? 14.0f : 0.0f;
    if (look == kIcons)
      widget(&tile.gameObject(), {92, 92}, {0, 0}, Color::white()).sprite = "icon:star";
  }
  Image& bar = widget(&card.gameObject(), {700, 56}, {-180, -270}, Color{0.3f, 0.75f, 0.3f, 1});
  bar.cornerRadius = rounded ? 28.0f : 0.0f;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.setFillAmount(0.62f);
}

void BM_MenuFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = Window::open({.width = 1280, .height = 720, .vsync = false, .hidden = true}, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  Runtime rt;
  buildMenu(static_cast<Look>(state.range(0)));
  GLRenderer renderer(*window);
  Runtime::SubsystemScope drawing(rt, renderer);
  for (auto _ : state) {
    rt.frame(1.0f / 60);
    window->finish();
  }
}
BENCHMARK(BM_MenuFrame)
    ->ArgName("look")  // 0 flat, 1 rounded, 2 rounded with shadows, 3 and icons
    ->DenseRange(kFlat, kIcons)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ape
