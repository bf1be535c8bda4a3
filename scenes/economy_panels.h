#pragma once
// The menu's economy panels: the options (music, sound, steering scheme), the energy meter,
// the free-cash pop-up, the seven-day daily bonus and the lucky-level panel, with the buttons
// that open them on the main menu's home screen.

#include "platform/core/game_object.h"

namespace ape {

// Call inside a build scope. `home` holds the home screen's buttons (it hides while a
// menu screen is open); the pop-ups go on `canvas`.
void buildEconomyPanels(GameObject* canvas, GameObject* home);

}  // namespace ape
