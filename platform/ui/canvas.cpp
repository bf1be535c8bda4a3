/*
 * Keeps the window size in per-runtime state and derives the scale, logical size and point
 * conversions from it on each call, so a resize needs no refresh. Live canvases are likewise
 * collected and sorted on request.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/runtime.h"

namespace ape {
namespace {
UiScreenState& screen() {
  return Runtime::current().state<UiScreenState>();
}
}  // namespace

void Canvas::setScreenSize(int width, int height) {
  // At least one pixel, which keeps scaleFactor() above zero for the divisions by it.
  screen().width = std::max(1, width);
  screen().height = std::max(1, height);
}

Vec2 Canvas::screenSize() {
  return {static_cast<float>(screen().width), static_cast<float>(screen().height)};
}

float Canvas::scaleFactor() {
  Vec2 s = screenSize();
  // A 1280x1024 window gives min(0.667, 0.948) = 0.667, so the logical size is 1920x1536.
  return std::min(s.x / kReferenceWidth, s.y / kReferenceHeight);
}

Vec2 Canvas::logicalSize() {
  return screenSize() / scaleFactor();
}

Vec2 Canvas::screenToCanvas(Vec2 p) {
  float k = scaleFactor();
  return {p.x / k, (screenSize().y - p.y) / k};
}

Vec2 Canvas::canvasToScreen(Vec2 p) {
  float k = scaleFactor();
  return {p.x * k, screenSize().y - p.y * k};
}

std::vector<Canvas*> Canvas::inDrawOrder() {
  std::vector<Canvas*> canvases;
  LiveList<Canvas>::of(Runtime::current()).forEach([&](Canvas& c) { canvases.push_back(&c); });
  // std::sort is not stable, so instance ids settle equal sorting orders the same way each time.
  std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder
               ? a->sortingOrder < b->sortingOrder
               : a->gameObject().instanceId() < b->gameObject().instanceId();
  });
  return canvases;
}

void Canvas::liveChanged(Runtime& runtime, bool live) {
  LiveList<Canvas>::track(runtime, *this, live);
}

}  // namespace ape
