#include "app/desktop_loop.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/game_session.h"
#include "app/headless_loop.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"

namespace ape {

int runDesktop(const AppOptions& options) {
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  bool screenshot = !options.screenshot.empty();
  // A screenshot is taken on the virtual clock, so it shows the same moment every time.
  wo.vsync = !screenshot;
  wo.hidden = screenshot;
  std::string error;
  std::unique_ptr<Window> window = Window::open(wo, error);
  if (!window) {
    if (screenshot) {
      Log::error(error);
      return 3;
    }
    // No display here (a server, a container): play on without a window.
    Log::warn(error, "; running headless instead");
    return runHeadless(options);
  }
  GameSession session(options);
  GLRenderer renderer(*window);
  Runtime& rt = session.runtime();
  Runtime::SubsystemScope drawing(rt, renderer);
  if (!session.start()) return 2;

  if (screenshot) {
    long long frames = std::max(1LL, std::llround(options.screenshotAt / kFixedFrameTime));
    for (long long i = 0; i < frames; ++i)
      rt.frame(kFixedFrameTime);
    std::vector<std::uint8_t> pixels = window->readPixels();
    if (!writePng(options.screenshot, window->width(), window->height(), pixels)) {
      Log::error("cannot write the screenshot ", options.screenshot);
      return 4;
    }
    std::printf("apetruck: wrote %s (%dx%d, %s)\n", options.screenshot.c_str(), window->width(),
                window->height(), window->rendererName().c_str());
    return 0;
  }

  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  long long frame = 0;
  bool running = true;
  while (running && !rt.hasQuit() && (options.framesGiven ? frame < options.frames : true)) {
    for (const WindowEvent& e : window->pollEvents()) {
      if (e.type == WindowEvent::Type::Quit) running = false;
      if (e.type == WindowEvent::Type::KeyDown && !e.repeat) {
        if (e.key == "escape") running = false;
        if (e.key == "f11") window->toggleFullscreen();
      }
    }
    auto now = clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    rt.frame(dt);
    window->swap();
    ++frame;
  }
  session.printSummary();
  return 0;
}

}  // namespace ape
