/*
 * Connects the main menu's buttons to its panels, the sound controller and event reporting. The
 * sound controller is looked up in Start, after the first OnEnable, so each use of it checks for
 * null and later enables restart the menu music by themselves. Cash and score are read from
 * Constants only when their update methods run, so code that changes a balance has to ask for a
 * refresh.
 */
#include "menu/ui_controller.h"

#include <string>

#include "ads/integration_manager.h"
#include "menu/level_selection.h"
#include "menu/rate_us_popup.h"
#include "platform/store/clock.h"
#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

void report(EventName event) {
  if (IntegrationManager::Instance) IntegrationManager::Instance->GameEvent(event, 0);
}

}  // namespace

void UIController::Awake() {
  if (!levelSelection) levelSelection = findObjectOfType<LevelSelection>();
}

void UIController::OnEnable() {
  // On the first enable the controller is not known yet; Start plays the music then.
  if (soundController) soundController->MenuMusicPlay();
}

void UIController::Start() {
  Prefs& prefs = Prefs::current();
  prefs.setInt(PrefKeys::videoPlayCounter, 0);
  UpdateTotalCashUI();
  if (!levelSelection) levelSelection = findObjectOfType<LevelSelection>();
  soundController = findObjectOfType<SoundController>();
  if (soundController) soundController->MenuMusicPlay();
  TotalScoreUIUpdate();
  prefs.setInt(PrefKeys::isPlayerDieOnce, 0);
}

void UIController::OnApplicationQuit() {
  // Stored as the decimal text of the clock's binary value, so a reader has to parse an integer
  // before turning it back into a date.
  Prefs::current().setString(PrefKeys::nowDate, std::to_string(Clock::current().now().toBinary()));
}

void UIController::PressedMissionMode(int val) {
  SelectedMissionMode = val;
  if (levelSelectionUi) levelSelectionUi->setActive(true);
  // Tried again once the panel is shown, so a LevelSelection that Awake and Start missed still
  // gets its unlock check.
  if (!levelSelection) levelSelection = findObjectOfType<LevelSelection>();
  if (levelSelection) levelSelection->CheckToUpdateLevelsUnlock();
  buttonSound();
}

void UIController::SettingBtnClicked() {
  buttonSound();
  report(EventName::OnSettingsScreen);
}

void UIController::ExitBtnClicked() {
  buttonSound();
  report(EventName::OnExitScreen);
}

void UIController::StoreBtnClicked() {
  buttonSound();
  // Without the ad facade the button makes its sound but opens no store.
  if (!IntegrationManager::Instance) return;
  report(EventName::OnSettingsScreen);
  if (!PopUpObj && storeUI) PopUpShow(*storeUI);
}

void UIController::DailyBonusBtnClicked() {
  buttonSound();
}

void UIController::MoreGameBtnClicked() {
  if (moreGames) moreGames->setActive(true);
}

void UIController::closemoregames() {
  if (moreGames) moreGames->setActive(false);
}

void UIController::Rateus() {
  if (RateUS_Popup::instance) RateUS_Popup::instance->btnRateClick();
}

void UIController::UpdateTotalCashUI() {
  if (totalCash) totalCash->text = std::to_string(Constants::GetTotalCash());
}

void UIController::TotalScoreUIUpdate() {
  if (totalScore) totalScore->text = std::to_string(Constants::GetTotalScore());
}

void UIController::PopUpShow(const GameObject& popUp) {
  // The copy is made under this object, so its local placement is kept as laid out.
  GameObject* copy = instantiate(popUp, &gameObject());
  // A failed copy leaves PopUpObj empty, so the next press of the store button can try again.
  PopUpObj = copy;
  if (copy != nullptr) copy->setActive(true);
}

void UIController::buttonSound() {
  if (soundController) soundController->ButtonSoundPlay();
}

}  // namespace ape
