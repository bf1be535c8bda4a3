#pragma once
// UIController: the main menu's controller. It shows cash and score, answers the main
// menu's buttons, opens the store pop-up, resets the per-visit values each time the menu
// is reached and records the date when the application quits. Its static fields carry
// the player's choices from the menu to the gameplay scene for the whole process; they
// are never saved.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"
#include "shell/run_state.h"

namespace ape {

class LevelSelection;
class SoundController;

class UIController : public Behaviour {
 public:
  // Chosen mission mode, 1 to 3.
  static inline int& SelectedMissionMode = RunState::SelectedMissionMode;
  // Chosen level within the mode, 1 to 10.
  static inline int& SelectedLevel = RunState::SelectedLevel;
  // Stars earned; never reset while the process runs, so it grows over the levels played.
  static inline int& LevelStar = RunState::LevelStar;

  Ref<Text> totalCash;                   // cash balance
  Ref<Text> totalScore;                  // total score
  Ref<LevelSelection> levelSelection;    // found in the scene
  Ref<SoundController> soundController;  // found on the first frame
  Ref<GameObject> storeUI;               // template of the store pop-up
  Ref<GameObject> moreGames;             // the more-games panel
  Ref<GameObject> levelSelectionUi;      // the level-selection panel
  Ref<GameObject> PopUpObj;              // the open store pop-up copy, if any
  Ref<GameObject> quitPanel;             // the quit question the back button asks at home
  Ref<GameObject> homeScreen;            // the home screen (mission modes, economy, bar)
  Ref<GameObject> calendar;              // the daily-bonus calendar, part of the home screen

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  // The back button (Escape on a desktop), and the cash and score kept as saved.
  void Update() override;
  void OnApplicationQuit() override;

  // Mission-mode buttons: remember the mode and open level selection.
  void PressedMissionMode(int val);
  void SettingBtnClicked();
  void ExitBtnClicked();
  // Button sound, the settings event and, when none is open, a store pop-up copy.
  void StoreBtnClicked();
  void DailyBonusBtnClicked();
  void FreeCashBtnClicked() {}
  void MoreGameBtnClicked();
  void closemoregames();
  // The rate action of the rate-us prompt.
  void Rateus();

  // The back button: the topmost open screen closes through its own way back (Back, No,
  // Close, Later, X or OK); with none open, the quit question comes up.
  void BackPressed();

  void UpdateTotalCashUI();
  void TotalScoreUIUpdate();
  // Copies `popUp` under this object, keeping the copy's local placement.
  void PopUpShow(const GameObject& popUp);

 private:
  void buttonSound();
  bool calendarAway_ = false;  // the calendar was open when the home screen went
};

}  // namespace ape
