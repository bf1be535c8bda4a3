#pragma once
// The crash pop-up ("SECOND CHANCE"), raised a while after a wreck or a time-out: CONTINUE
// after a rewarded video watched to the end, or GIVE UP.

#include "platform/core/game_object.h"

namespace ape {

// Creates the hidden "CrashPopUp" panel on the in-level canvas. Call inside a build scope.
GameObject* buildCrashPopUpPanel(GameObject* canvas);

}  // namespace ape
