#pragma once
// RunState: the player's choices carried from the menu to the gameplay scene, kept for the
// whole process and never saved. The menu's UIController exposes them under its own name;
// they live here so that the shell's loading screen can read them without depending on
// the menu.

namespace ape {

struct RunState {
  static inline int SelectedMissionMode = 1;  // chosen mission mode, 1 to 3
  static inline int SelectedLevel = 1;        // chosen level within the mode, 1 to 10
  static inline int LevelStar = 1;            // stars earned; grows over the levels played
};

}  // namespace ape
