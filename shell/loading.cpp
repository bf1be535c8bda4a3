/*
 * Moves the bar by frame count, not by real loading progress, then hands over to a delayed routine
 * that loads the gameplay scene; the continue button starts the same routine directly.
 */
#include "shell/loading.h"

#include <string>

#include "platform/core/scenes.h"
#include "shell/run_state.h"
#include "shell/sound_controller.h"

namespace ape {

void Loading::OnEnable() {
  isProgBarStart = true;
}

void Loading::Start() {
  soundController = findObjectOfType<SoundController>();
  LevelNoHeadingUpdateUI();
}

void Loading::LevelNoHeadingUpdateUI() {
  if (levelNo) levelNo->text = "level # " + std::to_string(RunState::SelectedLevel);
}

void Loading::Update() {
  if (!ProgressBarSlider || !isProgBarStart) return;
  if (ProgressBarSlider->fillAmount() > 1.0f) return;
  ProgressBarSlider->setFillAmount(ProgressBarSlider->fillAmount() + 0.01f);
  if (ProgressBarSlider->fillAmount() >= 1.0f) {
    // Clearing the flag lets a full bar start the routine once; OnEnable arms it again.
    isProgBarStart = false;
    startRoutine(WaitForDelay(1));
    if (ProgressBarPanel) ProgressBarPanel->setActive(false);
  }
}

void Loading::ContinueBtnClicked() {
  startRoutine(WaitForDelay(1));
}

Routine Loading::WaitForDelay(int val) {
  co_await seconds(0.1);
  if (val == 1) Scenes::load(kGameScene);
}

}  // namespace ape
