#include "platform/web/web_page.h"

#include <emscripten.h>

#include <memory>

// web/index.html keeps the last reading in window.apetruckTilt.
EM_JS(int, readTilt, (float* out), {
  var t = typeof window == 'object' ? window.apetruckTilt : null;
  if (!t) return 0;
  HEAPF32[(out >> 2) + 0] = t[0];
  HEAPF32[(out >> 2) + 1] = t[1];
  HEAPF32[(out >> 2) + 2] = t[2];
  return 1;
});

namespace ape {
namespace {

struct Frames {
  std::function<bool()> frame;
  std::function<void()> ended;
};

void oneFrame(void* arg) {
  auto* frames = static_cast<Frames*>(arg);
  if (frames->frame()) return;
  emscripten_cancel_main_loop();
  if (frames->ended) frames->ended();
}

}  // namespace

bool WebPage::inBrowser() {
  return EM_ASM_INT({ return typeof window == 'object' && typeof document == 'object'; }) != 0;
}

void WebPage::runFrames(std::function<bool()> frame, std::function<void()> ended) {
  // The frames outlive the caller: the page runs them after main() has been left.
  auto* frames = new Frames{std::move(frame), std::move(ended)};
  // 0 frames a second: the browser's animation frame. The simulated infinite loop leaves
  // main() without ending the program, so a run that exits (under Node) still can.
  emscripten_set_main_loop_arg(oneFrame, frames, 0, 1);
  __builtin_unreachable();
}

bool WebPage::tilt(float out[3]) {
  return readTilt(out) != 0;
}

void WebPage::flushSaves() {
  // The page's script (web/pre.js) mounted the store's folder and knows how to copy it.
  EM_ASM({
    if (Module.flushSaves) Module.flushSaves();
  });
}

}  // namespace ape
