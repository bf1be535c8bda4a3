#pragma once
// The free-cash pop-up: the timed reward with its countdown and Collect, the rewarded video,
// and the small panels that answer them. It is a hidden template; the home screen's Free
// Cash button opens a copy, which removes itself when its main panel is closed.

#include "platform/core/game_object.h"
#include "scenes/economy_panels.h"

namespace ape {

// Creates the template on `canvas` and the button on `home`. Call inside a build scope.
void buildFreeCashPopUp(GameObject* canvas, GameObject* home, const EconomySettings& settings);

}  // namespace ape
