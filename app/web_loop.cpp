#include "app/web_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/autopilot.h"
#include "app/desktop_controls.h"
#include "app/frame_stats.h"
#include "app/game_host.h"
#include "app/graphics_control.h"
#include "app/headless_loop.h"
#include "app/script_runner.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_pointer.h"
#include "platform/web/web_page.h"
#include "platform/web/web_probe.h"
#include "scenes/content.h"
#include "scenes/state_dump.h"

namespace ape {
namespace {

using Clock = std::chrono::steady_clock;

// Everything a running page keeps from one frame to the next. It lives until the page is
// closed, so it is never destroyed.
struct WebRun {
  explicit WebRun(const AppOptions& o) : options(o) {}
  AppOptions options;
  std::unique_ptr<Window> window;
  std::optional<GameHost> host;
  std::optional<GLRenderer> renderer;
  std::optional<Runtime::SubsystemScope> drawing;
  std::optional<FrameStats> stats;
  std::optional<GraphicsControl> graphics;
  std::optional<ScriptRunner> script;
  DesktopControls controls;
  Clock::time_point last;
  int savedCommits = 0;
  float lastTilt[3] = {0, 0, 0};
  long long frame = 0;

  // One frame of the game; false when the run is over.
  bool step() {
    Runtime& rt = host->runtime();
    if (rt.hasQuit() || Device::quitRequested()) return false;
    if (options.framesGiven && frame >= options.frames) return false;
    for (const WindowEvent& e : window->pollEvents())
      controls.handle(e);
    // SDL has no motion sensor in a page; the page's own reading stands in for one.
    WindowEvent tilt;
    tilt.type = WindowEvent::Type::Tilt;
    if (WebPage::tilt(tilt.tilt) && !std::equal(tilt.tilt, tilt.tilt + 3, lastTilt)) {
      std::copy(tilt.tilt, tilt.tilt + 3, lastTilt);
      controls.handle(tilt);
    }
    Canvas::setScreenSize(window->width(), window->height());
    controls.update();
    if (script && !script->runDue(rt.time().unscaledTime, nullptr)) return false;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    stats->beginFrame();
    rt.frame(dt);
    auto drawn = Clock::now();
    // The browser shows the frame when this callback returns; there is no swap to wait on.
    stats->endFrame(0.0);
    double seconds = std::chrono::duration<double>(drawn - now).count();
    graphics->frameDone(seconds, seconds, *stats);
    WebProbe::frameShown(rt.activeScene().name);
    // A win is saved in the frame it happens; the copy to persistent storage follows it.
    if (int commits = Prefs::current().commitCount(); commits != savedCommits) {
      savedCommits = commits;
      WebPage::flushSaves();
    }
    ++frame;
    return true;
  }

  void end() {
    host->printSummary();
    if (options.frameStats) std::printf("apetruck: %s\n", stats->summary().c_str());
    WebPage::flushSaves();
    std::fflush(stdout);
  }
};

}  // namespace

int runWeb(const AppOptions& options) {
  if (!WebPage::inBrowser()) {
    // Under Node there is no page to draw in: the same run goes on headless (silent, on the
    // virtual clock), as a desktop run with no display does.
    Log::warn("no browser page here; running headless instead");
    AppOptions headless = options;
    headless.headless = true;
    if (headless.scene.empty() && !headless.levelGiven) headless.scene = "Splash";
    return runHeadless(headless);
  }
  auto* run = new WebRun(options);
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  std::string error;
  run->window = Window::open(wo, error);
  if (!run->window) {
    Log::error(error);
    return 3;
  }
  if (!ScriptRunner::loadForRun(options.script, options.outDir, run->script)) return 2;
  run->host.emplace(run->options);
  run->renderer.emplace(*run->window);
  // WebGL has GPU timer queries only as an extension most browsers withhold; the frame's
  // own time feeds the graphics governor, as on a software rasteriser.
  run->renderer->setGpuTiming(false);
  Runtime& rt = run->host->runtime();
  run->drawing.emplace(rt, *run->renderer);
  run->stats.emplace(rt);
  run->stats->beginBootLoad();
  if (!run->host->start()) return 2;
  run->graphics.emplace(run->options, *run->renderer);
  if (auto e = run->controls.loadBindings(Content::file("controls.json"))) {
    Log::warn(e->text(), "; keys drive without those on-screen controls");
  }
  // The page's tests tap where a finger reaches a control, as the autopilot does, and read
  // the run's state.
  WebProbe::install(
      {[] { return stateDump(); },
       [](std::string_view path) { return Autopilot::reachablePoint(UiPointer::findPath(path)); }});
  run->last = Clock::now();
  WebPage::runFrames([run] { return run->step(); }, [run] { run->end(); });
}

}  // namespace ape
