#pragma once
// Loading: the loading panel of the menu scene. Each time it is shown the bar fills by
// 0.01 a frame; once full, the panel hides its bar and "GamePlay" loads 0.1 s later.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;

class Loading : public Behaviour {
 public:
  static constexpr const char* kGameScene = "GamePlay";

  Ref<Image> ProgressBarSlider;          // the bar; its fill goes 0 to 1
  Ref<GameObject> ProgressBarPanel;      // holds the bar; hidden when the bar is full
  bool isProgBarStart = false;           // the bar is filling
  Ref<GameObject> continueBtn;           // scene reference; nothing reads it
  Ref<SoundController> soundController;  // found on the first frame; not used further
  Ref<Text> levelNo;                     // the level heading

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // "level # " and the selected level.
  void LevelNoHeadingUpdateUI();
  // The continue button: waits 0.1 s and loads the gameplay scene.
  void ContinueBtnClicked();
  // Waits 0.1 s of game time; loads "GamePlay" when `val` is 1.
  Routine WaitForDelay(int val);
};

}  // namespace ape
