#pragma once
// SavedProgress: the player's progress as the game reads it from the saved store: the levels
// unlocked in each mission mode, each level's stars and the cash. A stored value outside what
// any run of the game can write (an edited or damaged store) is read as the nearest sound
// one, so it can neither lock a mode for good nor spoil what the next win saves: an opened
// mode has from 1 to all of its levels unlocked, a level has 0 to 3 stars, and the cash is
// never below 0. Each such value is logged once per run; the store keeps it until the game
// writes that key again.

namespace ape {

class SavedProgress {
 public:
  SavedProgress() = delete;

  static constexpr int kLevelsPerMode = 10;
  static constexpr int kMaxStars = 3;

  // "MissionMode_<mode>": levels unlocked in `mode`, 1 to 10; 0 when the mode was never
  // opened (the key is missing).
  static int unlockedLevels(int mode);
  // "MissionModeStars_<mode>_<level>": 0 to 3.
  static int stars(int mode, int level);
  // "TotalCash": 0 or more.
  static int cash();
};

}  // namespace ape
