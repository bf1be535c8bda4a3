#pragma once
// The game-over panel: a hint on how to do better, and HOME and REPLAY.

#include "platform/core/game_object.h"

namespace ape {

// Creates the hidden "GameOver" panel on the in-level canvas. Call inside a build scope.
GameObject* buildGameOverPanel(GameObject* canvas);

}  // namespace ape
