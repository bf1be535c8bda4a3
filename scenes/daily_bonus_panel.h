#pragma once
// The daily-bonus calendar: seven days with their amounts, today's gold and saying Collect,
// collected days marked; it opens by itself at a menu start when a day is due, and from the
// home screen's Daily Bonus button.

#include "platform/core/game_object.h"
#include "scenes/economy_panels.h"

namespace ape {

class EconomyLook;

// Creates the hidden "DailyBonus" calendar on `canvas`, its check and the button on `home`.
// Call inside a build scope.
void buildDailyBonusPanel(GameObject* canvas, GameObject* home, EconomyLook& look,
                          const EconomySettings& settings);

}  // namespace ape
