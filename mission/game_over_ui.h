#pragma once
// GameOverUI: the game-over screen. It only offers the ways out of the level, through
// the buttons of BaseUI.

#include "mission/base_ui.h"

namespace ape {

class GameOverUI : public BaseUI {};

}  // namespace ape
