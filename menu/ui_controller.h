#pragma once
// UIController: the main menu's controller. Its static fields carry the player's choices
// from the menu to the gameplay scene for the whole process; they are never saved.

#include "platform/core/behaviour.h"

namespace ape {

class UIController : public Behaviour {
 public:
  // Chosen mission mode, 1 to 3.
  static inline int SelectedMissionMode = 1;
  // Chosen level within the mode, 1 to 10.
  static inline int SelectedLevel = 1;
  // Stars earned; never reset while the process runs, so it grows over the levels played.
  static inline int LevelStar = 1;
};

}  // namespace ape
