#include "menu/ui_controller.h"

#include <set>
#include <string>

#include "ads/integration_manager.h"
#include "menu/level_selection.h"
#include "menu/rate_us_popup.h"
#include "platform/input/input.h"
#include "platform/store/clock.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

void report(EventName event) {
  if (IntegrationManager::Instance) IntegrationManager::Instance->GameEvent(event, 0);
}

// The names the menu's screens give the button that closes them.
bool isWayBack(const std::string& name) {
  static const std::set<std::string, std::less<>> names = {"Back",  "No",       "Close",
                                                           "Later", "CloseBtn", "OkBtn"};
  return names.count(name) != 0;
}

// The last shown way back in draw order (later siblings over earlier ones): the one on
// the topmost screen.
void topWayBack(GameObject& o, GameObject*& top) {
  if (!o.activeSelf()) return;
  if (isWayBack(o.name()) && o.getComponent<Button>() != nullptr) top = &o;
  for (Transform* c : o.transform().children())
    topWayBack(c->gameObject(), top);
}

// A press at the button's centre would reach it (nothing without a way back lies over it).
bool reachable(GameObject& button) {
  auto* r = button.getComponent<RectTransform>();
  if (r == nullptr) return false;
  for (GameObject* h = UiPointer::hit(r->rect().center()); h != nullptr;) {
    if (h == &button) return true;
    Transform* up = h->transform().parent();
    h = up != nullptr ? &up->gameObject() : nullptr;
  }
  return false;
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

void UIController::Update() {
  if (Input::getKeyDown(KeyCode::Escape)) BackPressed();
  // The calendar belongs to the home screen: it goes with it (to the level grid, the garage)
  // and comes back with it, so it never lies over another screen.
  if (homeScreen && calendar) {
    if (!homeScreen->activeSelf() && calendar->activeSelf()) {
      calendar->setActive(false);
      calendarAway_ = true;
    } else if (homeScreen->activeSelf() && calendarAway_) {
      calendarAway_ = false;
      calendar->setActive(true);
    }
  }
  // Purchases, rewards and bonuses save the cash; the counters show what is saved.
  std::string cash = std::to_string(Constants::GetTotalCash());
  if (totalCash && totalCash->text != cash) totalCash->text = cash;
  std::string score = std::to_string(Constants::GetTotalScore());
  if (totalScore && totalScore->text != score) totalScore->text = score;
}

void UIController::BackPressed() {
  GameObject* top = nullptr;
  topWayBack(gameObject(), top);
  if (top != nullptr) {
    // A screen with no way back (the loading panel) over it: back has nothing to close.
    Button* button = top->getComponent<Button>();
    if (button->interactable && reachable(*top)) button->press();
    return;
  }
  // The quit question belongs to the home screen; elsewhere (the loading panel) back has
  // nothing to do.
  if (homeScreen && !homeScreen->activeSelf()) return;
  if (quitPanel && !quitPanel->activeSelf()) {
    ExitBtnClicked();
    quitPanel->setActive(true);
  }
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
