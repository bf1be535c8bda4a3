#pragma once
// UIManager: the gameplay scene's interface root. It starts the level's run, counts
// finished tasks, raises the crash pop-up after a wreck or a time-out and owns the
// end-of-attempt panels.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class LevelManager;
class PlayerController;
class PositionTween;
class SoundController;
class VehicleCamera;

class UIManager : public Behaviour {
 public:
  // Per-attempt run state, kept for the whole process (read by the level-complete screen).
  static inline bool isInvinsible = false;     // grace period after a continue
  static inline bool isPlayerDieOnce = false;  // a game over happened in this attempt
  static inline bool isStarCollect = false;    // a star was picked up in this attempt
  static inline int RingCrossingCounter = 0;   // green rings crossed in this attempt

  Ref<GameObject> gameOver;         // the game-over panel
  Ref<GameObject> levelComplete;    // the level-complete panel
  Ref<GameObject> pause;            // the pause panel
  Ref<GameObject> controlSettings;  // control-scheme pop-up, cloned once on the first level
  Ref<GameObject> taskTimerPanel;   // shown while the task timer runs
  Ref<Text> gameTotalTask_txt;      // task message label
  bool istasktimerStart = false;
  float localtasktimer = 0;
  Ref<LevelManager> levelManager;        // found at creation
  Ref<SoundController> soundController;  // found at start
  Ref<GameObject> VehicleControlsPanel;  // the on-screen driving controls
  Ref<PositionTween> taskDesPanel;       // slides the task-description panel in and out
  Ref<Text> msgTaskDoing;                // the dialogue line of the task-description panel
  Ref<GameObject> crashedImg;            // shown at a crash
  Ref<GameObject> TimeOutImg;            // shown by the countdown at time-out
  Ref<GameObject> CivilianCountPanel;    // civilian counter, kidnapping levels only
  std::vector<std::string> TaskDescriptionList_new;  // dialogue lines of this level type
  Ref<VehicleCamera> vehicleCamera;                  // found at creation
  Ref<PlayerController> playerController;            // found at start
  bool isGameOver = false;          // the game-over panel has been shown in this scene
  Ref<GameObject> crashPopUp;       // the crash pop-up
  Ref<GameObject> mainCam;          // the main camera object
  Ref<GameObject> storeUI;          // the in-level store panel
  Ref<GameObject> vehiclesBtn;      // HUD button hidden at a crash or time-out
  Ref<GameObject> pauseBtn;         // offered only while no panel covers the level
  Ref<Text> controlsText;           // the control-scheme pop-up's text (on the template)
  std::string controlsButtonsText;  // its text with the steering buttons
  std::string controlsTiltText;     // its text with tilt steering
  int counterOfTaskDone = -1;       // finished tasks

  // Dialogue lines for the two kinds of level; Start copies one set into
  // TaskDescriptionList_new. The scene may replace them.
  std::vector<std::string> kidnappingTaskLines;
  std::vector<std::string> taskLines;

  UIManager();

  void Awake() override;
  void Start() override;
  // The task timer, and the driving controls kept out of sight while an end-of-attempt
  // panel (level complete, game over, crash pop-up, pause) is up.
  void Update() override;

  // Task completion: counts one finished task and activates the next task object, or
  // hides every task once the level's count is reached.
  void UIGameTotalTask();
  // Starts the task timer (5 to 9 whole seconds) or lets a running one keep its time.
  void TaskTimerShow();
  // 1 slides the task-description panel in with a random dialogue line; 0 slides it out.
  void TaskDesciptionPanel(int val);
  // Asks for the crash pop-up in 4 s of game time.
  void VideoPopUpDelay();
  // Shows the crash pop-up and hides the vehicles button.
  void WatchVideoPopUpShow();
  // Calls this component's method named `val` ("LevelComplete" or "GameOver") after
  // `timeVal` seconds of game time.
  void DelayPopUpShow(std::string_view val, float timeVal);
  // The game-over panel, once per scene.
  void GameOver();
  // The level-complete panel; stops game time.
  void LevelComplete();
  // Silences the game, stops game time and shows the pause panel.
  void GamePause();
  // The back button (Escape on a desktop): pauses the level where pausing is offered, and
  // resumes it from the pause panel.
  void BackPressed();
  // Main camera object active or not.
  void MainCamStatus(bool val);
  // The one-time control-scheme pop-up.
  void ControlsSettingsPopUp();
  // The control-scheme pop-up, one at a time, with the text of the saved steering scheme;
  // the level's time stands still while it is up (it covers the road).
  void ShowControlsPopUp();
  void CloseControlsPopUp();
  // Shows `val` in white on the task message label.
  void CurrentTaskMsg(std::string_view val);
  // Clones `obj` as a child of this object, keeping its local layout.
  void InstantiatePopUp(GameObject* obj);

 private:
  void endTaskTimer();
  void coverControls();
  void releaseDriving();
  bool warnedNoLines_ = false;
  bool controlsCovered_ = false;     // the controls were hidden because a panel is up
  Ref<GameObject> controlsShown_;    // the control-scheme pop-up on screen, if any
  bool vehiclesBtnCovered_ = false;  // the CONTROLS button was hidden by a panel covering it
};

}  // namespace ape
