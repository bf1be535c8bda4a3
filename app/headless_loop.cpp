#include "app/headless_loop.h"

#include <cstdio>
#include <optional>

#include "app/frame_stats.h"
#include "app/game_host.h"
#include "app/script_runner.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace ape {

int runHeadless(const AppOptions& options) {
  std::optional<ScriptRunner> script;
  if (!ScriptRunner::loadForRun(options.script, options.outDir, script)) return 2;
  GameHost host(options);
  Runtime& rt = host.runtime();
  // Frame times only when asked for: measuring them costs clock reads in every frame.
  std::optional<FrameStats> stats;
  if (options.frameStats) stats.emplace(rt);
  if (stats) stats->beginBootLoad();
  if (!host.start()) return 2;
  // The game's own exit (Device::quit) ends the run too.
  for (long long i = 0; i < options.frames && !rt.hasQuit() && !Device::quitRequested(); ++i) {
    if (script && !script->runDue(rt.time().unscaledTime, nullptr)) break;
    if (stats) stats->beginFrame();
    rt.frame(kFixedFrameTime);
    if (stats) stats->endFrame();
  }
  bool wrote = host.printSummary();
  if (stats) std::printf("apetruck: %s\n", stats->summary().c_str());
  // A file the run was asked to write and could not is a failed run.
  return wrote && !(script && script->failed()) ? 0 : 4;
}

}  // namespace ape
