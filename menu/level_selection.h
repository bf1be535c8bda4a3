#pragma once
// LevelSelection: the level-selection panel and the progress rules of the levels: how
// many levels of a mission mode are unlocked and how many stars each level has earned.
// The static operations work on the saved store and the run state alone, so the
// level-complete screen uses them from the gameplay scene.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;

class LevelSelection : public Behaviour {
 public:
  static constexpr int kLevelsPerMode = 10;
  static constexpr int kMaxStars = 3;

  std::vector<Ref<GameObject>> levelList;  // the ten level buttons, level 1 first
  std::vector<Color> LevelImgList;         // looks of unlocked buttons, used in turn
  int LocalCounter = 0;                    // position in LevelImgList during a refresh
  Ref<GameObject> LevelUIPanel;            // holds the level buttons
  Ref<SoundController> soundController;    // found on the first frame
  Ref<GameObject> playBtn;                 // the play button
  Ref<Text> lockedReason;                  // why Play does nothing on a locked level
  Ref<GameObject> DiscriptionPanel;        // describes the chosen level
  Ref<GameObject> textBundle1;             // description of kidnapping levels
  Ref<GameObject> textBundle2;             // description of the other levels
  Ref<Text> levelNumber;                   // heading with the chosen level's number
  // Display of each button's progress, level 1 first: a lock mark shown on locked levels
  // and three star images, coloured starColor for the stars earned and starUnearnedColor
  // for the others.
  std::vector<Ref<GameObject>> levelLockList;
  std::vector<std::vector<Ref<Image>>> levelStarsList;
  Color starColor{1, 0.85f, 0.2f, 1};
  Color starUnearnedColor{1, 1, 1, 0.18f};

  // Unlocked levels of the selected mode; 0 when the mode was never opened.
  static int GetTotalUnlockLevels();
  // After a win: the next level unlocks when the level won is the highest unlocked one
  // and below 10.
  static void SetTotalUnlockLevels();
  // Stars of level `levelno` of the selected mode; 0 when none are saved.
  static int GetTotalStarsInEachLevel(int levelno);
  // Records stars for the selected level: stored + newVal, at most 3, written only when
  // the stored count is below LevelStar.
  static void SetTotalStarsInEachLevel(int newVal);
  // Writes an unlock count of 1 for the selected mode when it has none.
  static void Initialize();

  void OnEnable() override;
  void Start() override;

  // Refreshes the level buttons for the selected mode.
  void CheckToUpdateLevelsUnlock();
  void LevelsClick(int val);
  // A press on Play while the chosen level is locked: the reason shows.
  void PlayRefused();
  void PlayBtnClicked();
  void BackBtnClicked();
  void isKidnappingLevel(bool val);

 private:
  void buttonSound();
  void showProgress();
};

}  // namespace ape
