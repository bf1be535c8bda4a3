#include "mission/ui_manager.h"

#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "mission/base_ui.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "platform/store/random.h"
#include "platform/ui/position_tween.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"
#include "vehicle/vehicle_camera.h"

namespace ape {

UIManager::UIManager() {
  // Delayed calls find their method by these names. DelayPopUpShow hands its argument straight to
  // invoke, so the argument has to match one of them.
  invokable("WatchVideoPopUpShow", &UIManager::WatchVideoPopUpShow);
  invokable("LevelComplete", &UIManager::LevelComplete);
  invokable("GameOver", &UIManager::GameOver);
  // Lines of the task-description panel; \n breaks a line, apostrophes are U+2019.
  kidnappingTaskLines = {
      "Hey,\n ain\u2019t it a good morning\u2019 for our business?\n Oh yea I\u2019m damn ready to "
      "capture those filthy humans!",
      "Hey,\n start up the damn truck,\n we\u2019ve got new orders for capturing humans before "
      "dusk ",
  };
  taskLines = {
      "Oi,\n I had a great last night\u2019s sleep and i feel refreshed now....all set for work",
      "It is done Captain \n Oh yea,\n all the humans have been loaded in the damn truck,\n ready "
      "for transportation",
      "Hey,\n start up the damn truck, we\u2019ve got new orders for trafficing humans before dusk",
      "Oi Ape,\n Trafficking humans is more profitable than I first thought !",
  };
}

void UIManager::Awake() {
  isInvinsible = false;
  levelManager = findObjectOfType<LevelManager>();
  vehicleCamera = findObjectOfType<VehicleCamera>();
}

void UIManager::Start() {
  bool kidnapping = Level::instance && Level::instance->kidnappingLevel;
  if (CivilianCountPanel) CivilianCountPanel->setActive(kidnapping);
  // Without a level instance, `kidnapping` is false and the ordinary lines are used.
  TaskDescriptionList_new = kidnapping ? kidnappingTaskLines : taskLines;
  // The end-of-attempt panels leave game time at 0, so a new attempt has to set it running again.
  Time::setTimeScale(1.0f);
  // The count starts at -1, so this call brings it to 0 and hands out the first task without
  // counting one as finished. With TotalNoTask at 3, three more calls then reach the end of the
  // tasks.
  UIGameTotalTask();
  soundController = findObjectOfType<SoundController>();
  if (soundController) soundController->IngameMusicPlay();
  playerController = findObjectOfType<PlayerController>();
  // The flag is static and outlives the scene. GameOver saves 0 along with setting it, which lets
  // the next start clear it here.
  if (Prefs::current().getInt(PrefKeys::isPlayerDieOnce, 0) == 0) isPlayerDieOnce = false;
  isStarCollect = false;
  RingCrossingCounter = 0;
  // Stars are earned per attempt: the count starts again at 1 with every gameplay start,
  // so stars of an earlier level do not count for this one.
  UIController::LevelStar = 1;
  ControlsSettingsPopUp();
}

void UIManager::UIGameTotalTask() {
  counterOfTaskDone += 1;
  LevelManager* manager = levelManager.get();
  // Falls back to a scene search when Awake found no manager. The count has already gone up by
  // now, even if no level turns up.
  if (manager == nullptr) manager = findObjectOfType<LevelManager>();
  Level* level = manager != nullptr ? manager->currlevel.get() : nullptr;
  if (level == nullptr) return;
  if (counterOfTaskDone != level->TotalNoTask) {
    level->AssignNextTask();
  } else {
    level->DisableAllTask();
    if (level->destinationAfterTasks && level->FinalDestinationPanel) {
      level->FinalDestinationPanel->setActive(true);
    }
  }
}

void UIManager::releaseDriving() {
  // Whatever held the pedals (a finger, a key, a game pad) is let go with the controls: a
  // pedal left down would drive the truck off by itself once they come back.
  if (!vehicleCamera) vehicleCamera = findObjectOfType<VehicleCamera>();
  if (VehicleCamera* cam = vehicleCamera.get()) {
    cam->CarAccelForward(0);
    cam->CarAccelBack(0);
    cam->CarSteer(0);
    cam->CarHandBrake(false);
    cam->CarShift(false);
  }
}

void UIManager::coverControls() {
  bool covered = false;
  for (const Ref<GameObject>& panel : {levelComplete, gameOver, crashPopUp, pause, controlsShown_})
    covered = covered || (panel && panel->activeSelf());
  // Pausing over an end panel or the crash pop-up would let Resume run game time behind it.
  if (pauseBtn && pauseBtn->activeSelf() == covered) pauseBtn->setActive(!covered);
  // The CONTROLS button sat over the end panels; it comes back only if a panel hid it (the
  // time-out hides it for reasons of its own).
  if (covered && vehiclesBtn && vehiclesBtn->activeSelf()) {
    vehiclesBtn->setActive(false);
    vehiclesBtnCovered_ = true;
  } else if (!covered && vehiclesBtnCovered_) {
    if (vehiclesBtn) vehiclesBtn->setActive(true);
    vehiclesBtnCovered_ = false;
  }
  if (!VehicleControlsPanel) return;
  // The panels' buttons are the only ones that mean anything now; driving buttons drawn
  // beside or over them would only take presses.
  if (covered) {
    if (VehicleControlsPanel->activeSelf()) {
      VehicleControlsPanel->setActive(false);
      releaseDriving();
      controlsCovered_ = true;
    }
  } else if (controlsCovered_) {
    controlsCovered_ = false;
    if (!istasktimerStart) VehicleControlsPanel->setActive(true);
  }
}

void UIManager::Update() {
  if (Input::getKeyDown(KeyCode::Escape)) BackPressed();
  coverControls();
  if (!istasktimerStart) return;
  localtasktimer -= Time::deltaTime();
  // Hidden every frame: another part showing the controls cannot bring them back early.
  if (VehicleControlsPanel && VehicleControlsPanel->activeSelf()) {
    VehicleControlsPanel->setActive(false);
    releaseDriving();
  }
  if (localtasktimer <= 0) endTaskTimer();
}

void UIManager::endTaskTimer() {
  if (!playerController) playerController = findObjectOfType<PlayerController>();
  if (PlayerController* player = playerController.get()) {
    // A kinematic body ignores forces, so the truck could not be driven until this is switched
    // off.
    if (auto* body = player->getComponent<Rigidbody>()) body->setKinematic(false);
    // A lifter may have carried the truck; it drives on its own again.
    player->transform().setParent(nullptr);
  }
  // Has to be cleared for the controls to stay visible, since Update hides them on each frame
  // while it is set. If a panel is up at this moment, the next Update covers them again.
  istasktimerStart = false;
  if (taskTimerPanel) taskTimerPanel->setActive(false);
  UIGameTotalTask();
  if (VehicleControlsPanel) VehicleControlsPanel->setActive(true);
  if (soundController) soundController->GreetingSound();
}

void UIManager::TaskTimerShow() {
  istasktimerStart = true;
  // A positive value is kept, whether it comes from a running timer or was set beforehand. A timer
  // that has ended stands at 0 or below, so the next start draws a new length.
  if (localtasktimer <= 0) localtasktimer = static_cast<float>(Random::Range(5, 10));
  if (taskTimerPanel) taskTimerPanel->setActive(true);
}

void UIManager::TaskDesciptionPanel(int val) {
  if (!taskDesPanel) return;
  taskDesPanel->setEnabled(true);
  if (val != 1) {
    taskDesPanel->PlayReverse();
    return;
  }
  taskDesPanel->PlayForward();
  if (TaskDescriptionList_new.empty()) {
    // A random pick from an empty list is a scene fault: say so once and show no line.
    if (!warnedNoLines_) Log::warn("UIManager: no dialogue lines for the task-description panel");
    warnedNoLines_ = true;
    return;
  }
  // The integer range leaves out its upper bound, so size() yields indexes 0 to size() - 1. The
  // list must not be empty here, which the return above ensures.
  int pick = Random::Range(0, static_cast<int>(TaskDescriptionList_new.size()));
  if (msgTaskDoing) msgTaskDoing->text = TaskDescriptionList_new[static_cast<std::size_t>(pick)];
}

void UIManager::VideoPopUpDelay() {
  invoke("WatchVideoPopUpShow", 4.0f);
}

void UIManager::WatchVideoPopUpShow() {
  if (crashPopUp) crashPopUp->setActive(true);
  // Called directly as well as from Update, so the controls go in the same step as the panel
  // appears.
  coverControls();
  if (vehiclesBtn) vehiclesBtn->setActive(false);
}

void UIManager::DelayPopUpShow(std::string_view val, float timeVal) {
  invoke(val, timeVal);
}

void UIManager::GameOver() {
  // A second call, for example a delayed one that was already queued, does nothing, so the fail
  // event is sent once per scene.
  if (isGameOver) return;
  isGameOver = true;
  if (IntegrationManager::Instance) {
    IntegrationManager::Instance->GameEvent(EventName::OnGameFail, 0);
  }
  Time::setTimeScale(0.0f);
  if (gameOver) gameOver->setActive(true);
  coverControls();
  if (soundController) soundController->GameOverSound();
  if (vehicleCamera) vehicleCamera->CameraSwitch();
  Prefs::current().setInt(PrefKeys::isPlayerDieOnce, 0);
  isPlayerDieOnce = true;
}

void UIManager::LevelComplete() {
  Time::setTimeScale(0.0f);
  if (levelComplete) levelComplete->setActive(true);
  coverControls();
  if (soundController) soundController->LevelCompleteSound();
}

void UIManager::GamePause() {
  // Volume, listener pause and time scale are global settings, so resuming play means restoring
  // all three.
  AudioListener::setVolume(0);
  AudioListener::setPause(true);
  Time::setTimeScale(0.0f);
  if (pause) pause->setActive(true);
  coverControls();
  if (IntegrationManager::Instance) {
    IntegrationManager::Instance->GameEvent(EventName::OnGamePause, 0);
  }
}

void UIManager::BackPressed() {
  if (controlsShown_) {
    CloseControlsPopUp();
    return;
  }
  if (pause && pause->activeSelf()) {
    if (auto* panel = pause->getComponent<BaseUI>()) panel->Resume();
    return;
  }
  if (pauseBtn && pauseBtn->activeInHierarchy()) GamePause();
}

void UIManager::MainCamStatus(bool val) {
  if (mainCam) mainCam->setActive(val);
}

void UIManager::ControlsSettingsPopUp() {
  if (Prefs::current().getInt(PrefKeys::controlsPopUpOnceShow, 0) != 0) return;
  ShowControlsPopUp();
  Prefs::current().setInt(PrefKeys::controlsPopUpOnceShow, 1);
}

void UIManager::ShowControlsPopUp() {
  if (controlsShown_ || !controlSettings) return;
  if (controlsText) {
    bool tilt = Constants::GetVehicleControl() == "tilt";
    controlsText->text = tilt ? controlsTiltText : controlsButtonsText;
  }
  // Templates kept in the scene are hidden; the copy is the one that shows.
  controlsShown_ = instantiate(*controlSettings, &gameObject());
  if (!controlsShown_) return;
  controlsShown_->setActive(true);
  Time::setTimeScale(0.0f);
  coverControls();
}

void UIManager::CloseControlsPopUp() {
  if (!controlsShown_) return;
  destroy(controlsShown_.get());
  controlsShown_ = nullptr;
  coverControls();
  // Time runs on unless another panel (pause, an end panel) holds it.
  bool held = false;
  for (const Ref<GameObject>& panel : {levelComplete, gameOver, pause})
    held = held || (panel && panel->activeSelf());
  if (!held) Time::setTimeScale(1.0f);
}

void UIManager::CurrentTaskMsg(std::string_view val) {
  if (!gameTotalTask_txt) return;
  gameTotalTask_txt->text = std::string(val);
  gameTotalTask_txt->color = Color::white();
}

void UIManager::InstantiatePopUp(GameObject* obj) {
  if (obj == nullptr) return;
  // Templates kept in the scene are hidden; the copy is the one that shows.
  if (GameObject* copy = instantiate(*obj, &gameObject())) copy->setActive(true);
}

}  // namespace ape
