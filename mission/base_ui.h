#pragma once
// BaseUI: the buttons that leave or resume a level, shared by the level-complete, the
// game-over and the pause panels: replay, home, resume, vehicle settings and store.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class SoundController;
class UIManager;

class BaseUI : public Behaviour {
 public:
  static constexpr const char* kMenuScene = "MainMenu";

  Ref<SoundController> soundController;  // found on the first frame; may be missing
  Ref<UIManager> uiManager;              // found on the first frame

  void Start() override;

  // Reloads the current scene, with time and sound back on.
  void Replay();
  // Loads the menu scene, with time and sound back on.
  void Home();
  // Closes the panel this component is on and continues the level.
  void Resume();
  // Shows the UI manager's control-scheme panel; game time stays as it is.
  void VehicleSettingsClicked();
  // Shows the UI manager's store panel; game time stays as it is.
  void StoreBtnClicked();

 protected:
  void buttonSound();
  // Time scale 1, listener volume 1 and not paused.
  static void timeAndSoundOn();
};

}  // namespace ape
