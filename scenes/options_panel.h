#pragma once
// The options panel, opened by the main menu's Settings button: music and sound switches,
// tilt or button steering, the Graphics choice (Auto, High, Medium, Low) and Back.

#include "platform/core/game_object.h"

namespace ape {

class EconomyLook;

// Creates the hidden "OptionsPanel" on the menu canvas. Call inside a build scope.
void buildOptionsPanel(GameObject* canvas, EconomyLook& look);

}  // namespace ape
