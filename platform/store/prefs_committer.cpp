/*
 * Looks up the current store at each hook, so a store installed mid-run is used.
 */
#include "platform/store/prefs_committer.h"

#include "platform/store/prefs.h"

namespace ape {

void PrefsCommitter::endFrame() {
  Prefs& prefs = Prefs::current();
  if (prefs.pendingCount() > 0) prefs.commit();
}

void PrefsCommitter::quit() {
  Prefs::current().commitAtQuit();
}

}  // namespace ape
