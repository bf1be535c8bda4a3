#include "app/headless_loop.h"

#include "app/game_session.h"

namespace ape {

int runHeadless(const AppOptions& options) {
  GameSession session(options);
  if (!session.start()) return 2;
  Runtime& rt = session.runtime();
  for (long long i = 0; i < options.frames && !rt.hasQuit(); ++i)
    rt.frame(kFixedFrameTime);
  session.printSummary();
  return 0;
}

}  // namespace ape
