#include "app/desktop_loop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/desktop_controls.h"
#include "app/frame_stats.h"
#include "app/game_host.h"
#include "app/graphics_control.h"
#include "app/headless_loop.h"
#include "app/script_runner.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/content.h"

namespace ape {
namespace {

bool answersBackButton(const std::string& scene) {
  return scene == "MainMenu" || scene == "GamePlay";
}

// A screenshot run: fixed 1/60 s frames on the virtual clock until --at, so each picture
// shows the same moment every time. A --script plays on that same clock (its screenshot
// lines write pictures on the way, its quit ends the run early), and the game ending the
// run (an autopilot at its panel) ends it too; the --screenshot picture is the last frame.
int takeScreenshots(const AppOptions& options, Window& window, Runtime& rt, FrameStats& stats) {
  std::optional<ScriptRunner> script;
  if (!ScriptRunner::loadForRun(options.script, options.outDir, script)) return 2;
  std::string pendingShot;
  auto shoot = [&](const std::string& file) { pendingShot = file; };
  long long frames = std::max(1LL, std::llround(options.screenshotAt / kFixedFrameTime));
  for (long long i = 0; i < frames; ++i) {
    Canvas::setScreenSize(window.width(), window.height());
    if (script && !script->runDue(rt.time().unscaledTime, shoot)) break;
    stats.beginFrame();
    rt.frame(kFixedFrameTime);
    // Nothing is shown, so nothing waits for the rasteriser: without this a software
    // one queues frame after frame (hundreds of megabytes) and pays for them in bursts.
    auto finishStart = std::chrono::steady_clock::now();
    window.finish();
    stats.endFrame(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count());
    if (!pendingShot.empty()) {
      if (!writePng(pendingShot, window.width(), window.height(), window.readPixels())) {
        Log::error("cannot write the screenshot ", pendingShot);
        return 4;
      }
      pendingShot.clear();
    }
    // The game's own end (an autopilot at its panel, the menu's Exit) ends it too.
    if (rt.hasQuit() || Device::quitRequested()) break;
  }
  if (options.frameStats) std::printf("apetruck: %s\n", stats.summary().c_str());
  std::vector<std::uint8_t> pixels = window.readPixels();
  if (!writePng(options.screenshot, window.width(), window.height(), pixels)) {
    Log::error("cannot write the screenshot ", options.screenshot);
    return 4;
  }
  std::printf("apetruck: wrote %s (%dx%d, %s)\n", options.screenshot.c_str(), window.width(),
              window.height(), window.rendererName().c_str());
  return script && script->failed() ? 4 : 0;
}

}  // namespace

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
    // No display here (a server, a container): the same run goes on without a window, as a
    // headless one (silent, on the virtual clock), in the scene the window would have shown.
    Log::warn(error, "; running headless instead");
    AppOptions headless = options;
    headless.headless = true;
    if (headless.scene.empty() && !headless.levelGiven) headless.scene = "Splash";
    return runHeadless(headless);
  }
  GameHost host(options);
  GLRenderer renderer(*window);
  Runtime& rt = host.runtime();
  Runtime::SubsystemScope drawing(rt, renderer);
  FrameStats stats(rt);
  stats.beginBootLoad();
  if (!host.start()) return 2;
  GraphicsControl graphics(options, renderer);

  if (screenshot) return takeScreenshots(options, *window, rt, stats);

  std::optional<ScriptRunner> script;
  if (!ScriptRunner::loadForRun(options.script, options.outDir, script)) return 2;
  DesktopControls controls;
  if (auto e = controls.loadBindings(Content::file("controls.json"))) {
    Log::warn(e->text(), "; keys drive without those on-screen controls");
  }
  std::string pendingShot;
  bool overlay = false;
  ScriptRunner::Hooks scriptHooks;
  scriptHooks.screenshot = [&](const std::string& file) { pendingShot = file; };
  scriptHooks.toggleOverlay = [&] { overlay = !overlay; };
  using clock = std::chrono::steady_clock;
  // Frames are paced to the display's rate: a swap that waits for the display does it
  // already; one that does not (the offscreen driver, a virtual X server) would otherwise
  // spin as fast as it can.
  const auto period = std::chrono::duration_cast<clock::duration>(
      std::chrono::duration<double>(1.0 / window->refreshRate()));
  auto last = clock::now();
  float averageMs = 16.7f;
  long long frame = 0;
  bool running = true;
  bool writeFailed = false;
  // The game's own exit (Device::quit, the menu's Exit button) closes the window too.
  while (running && !rt.hasQuit() && !Device::quitRequested() &&
         (!options.framesGiven || frame < options.frames)) {
    for (const WindowEvent& e : window->pollEvents()) {
      if (e.type == WindowEvent::Type::Quit) running = false;
      if (e.type == WindowEvent::Type::KeyDown && !e.repeat) {
        // Escape is the phone's back button. The menu and the levels answer it themselves
        // (a dialog closes, the level pauses and resumes, the menu's home asks to quit);
        // the other scenes have nothing to go back to, so it leaves.
        if (e.key == "escape" && !answersBackButton(Scenes::active().name)) running = false;
        if (e.key == "f11") window->toggleFullscreen();
        if (e.key == "f3") overlay = !overlay;
      }
      controls.handle(e);
    }
    Canvas::setScreenSize(window->width(), window->height());
    controls.update();
    if (script && !script->runDue(rt.time().unscaledTime, scriptHooks)) running = false;
    auto now = clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    averageMs += (dt * 1000.0f - averageMs) * 0.05f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", averageMs,
                  averageMs > 0 ? 1000.0f / averageMs : 0.0f);
    renderer.setOverlay(overlay ? text : "");
    auto frameStart = now;
    stats.beginFrame();
    rt.frame(dt);
    if (!pendingShot.empty()) {
      if (!writePng(pendingShot, window->width(), window->height(), window->readPixels())) {
        Log::error("cannot write the screenshot ", pendingShot, "; the run stops");
        writeFailed = true;
        running = false;
      }
      pendingShot.clear();
    }
    auto swapStart = clock::now();
    window->swap();
    auto swapEnd = clock::now();
    stats.endFrame(std::chrono::duration<double>(swapEnd - swapStart).count());
    graphics.frameDone(std::chrono::duration<double>(swapStart - frameStart).count(),
                       std::chrono::duration<double>(swapEnd - frameStart).count(), stats);
    std::this_thread::sleep_until(frameStart + period);
    ++frame;
  }
  bool wrote = host.printSummary();
  if (options.frameStats) std::printf("apetruck: %s\n", stats.summary().c_str());
  // A file the run was asked to write and could not is a failed run.
  return wrote && !writeFailed && !(script && script->failed()) ? 0 : 4;
}

}  // namespace ape
