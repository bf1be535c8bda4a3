#pragma once
// PrefsCommitter: commits the current saved store at the end of every frame that changed
// it, and once more when the loop ends (waiting for a lock, see Prefs::commitAtQuit), so a
// value written in a finished frame is on disk.

#include "platform/core/subsystem.h"

namespace ape {

class PrefsCommitter : public Subsystem {
 public:
  void endFrame() override;
  void quit() override;
};

}  // namespace ape
