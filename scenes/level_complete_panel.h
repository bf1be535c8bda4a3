#pragma once
// The level-complete panel: the attempt's stars, the bonus breakdown, the cash earned and
// the time taken, the lucky-level bonus with its congratulations, and HOME, REPLAY and NEXT.

#include "platform/core/game_object.h"

namespace ape {

// Creates the hidden "LevelComplete" panel on the in-level canvas. Call inside a build scope.
GameObject* buildLevelCompletePanel(GameObject* canvas);

}  // namespace ape
