#pragma once
// The pause panel (RESUME, REPLAY, HOME and the CONTROLS hint), the CONTROLS hint itself
// (TILT or BUTTONS chooses the steering; OK closes it), and the in-level II and CONTROLS
// buttons that open them.

#include "platform/core/game_object.h"

namespace ape {

class UIManager;

struct PausePanels {
  GameObject* pause = nullptr;
  GameObject* controls = nullptr;  // the hint, cloned by the UI manager when shown
  GameObject* pauseButton = nullptr;
  GameObject* controlsButton = nullptr;
};

// Creates them on the in-level canvas, bound to `ui`. Call inside a build scope.
PausePanels buildPausePanels(GameObject* canvas, UIManager& ui);

}  // namespace ape
