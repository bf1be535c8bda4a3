#include "shell/saved_progress.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/store/prefs.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

// The keys already reported in this run.
struct Reported {
  std::set<std::string> keys;
};

// The stored int of `key` within [low, high] (a missing key reads `missing`), logging once
// per run a value outside it.
int readWithin(const std::string& key, int missing, int low, int high) {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(key)) return missing;
  const int stored = prefs.getInt(key, missing);
  const int sound = std::clamp(stored, low, high);
  if (sound != stored && Runtime::current().state<Reported>().keys.insert(key).second) {
    Log::warn("saved ", key, " is ", stored, ", which no game writes; read as ", sound);
  }
  return sound;
}

}  // namespace

int SavedProgress::unlockedLevels(int mode) {
  return readWithin(PrefKeys::missionMode(mode), 0, 1, kLevelsPerMode);
}

int SavedProgress::stars(int mode, int level) {
  return readWithin(PrefKeys::missionModeStars(mode, level), 0, 0, kMaxStars);
}

int SavedProgress::cash() {
  return readWithin(std::string(PrefKeys::totalCash), 0, 0, 0x7fffffff);
}

}  // namespace ape
