#pragma once
// GameHost: what every way of running the game shares. It makes the runtime first and
// hands it the run's services (the saved store in the data folder, the seeded random
// generator, the device settings and, headless, a URL launcher that opens nothing, the
// analytics log), sets the run state from the command line, registers the scenes, and
// prints the summary line at the end.

#include <memory>

#include "app/app_options.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/runtime.h"
#include "platform/device/analytics_log.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_committer.h"

namespace ape {

class GameHost {
 public:
  explicit GameHost(const AppOptions& options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  Runtime& runtime() { return *runtime_; }
  // Loads the starting scene; false (after logging) when there is no such scene.
  bool start();
  // Prints the summary line and writes --dump-state's file; false (after an error line) when
  // that file could not be written.
  bool printSummary() const;

 private:
  const AppOptions& options_;
  std::unique_ptr<AudioMixer> mixer_;
  PrefsCommitter committer_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ape
