#include "menu/rate_us_popup.h"

#include "ads/integration_manager.h"
#include "menu/main_menu_pop_up.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"

namespace ape {

RateUS_Popup::RateUS_Popup() {
  invokable("Defaultpopup", &RateUS_Popup::Defaultpopup);
}

void RateUS_Popup::Awake() {
  if (!instance) {
    instance = this;
    dontDestroyOnLoad(&gameObject());
  } else if (instance.get() != this) {
    destroy(&gameObject());
    return;
  }
  invoke("Defaultpopup", 1.0f);
}

void RateUS_Popup::Defaultpopup() {
  Prefs& prefs = Prefs::current();
  if (prefs.getInt(isPlayedOnce, 0) != 1) {
    prefs.setInt(isPlayedOnce, 1);
    return;
  }
  if (prefs.getInt(isRated, 0) != 0 || !popUpDefault) return;
  // Shown from Update, a frame later at the earliest: a calendar opening at the same moment
  // then gets its turn first.
  launchPromptDue_ = true;
  framesDue_ = 0;
}

void RateUS_Popup::Update() {
  if (!launchPromptDue_ || ++framesDue_ < 2) return;
  bool menuGone = !waitWhileShown.empty();
  for (const Ref<GameObject>& panel : waitWhileShown) {
    if (panel && panel->activeInHierarchy()) return;
    if (panel) menuGone = false;
  }
  // The player left the menu with the calendar open: no prompt in the middle of a level.
  launchPromptDue_ = false;
  if (popUpDefault && !menuGone) popUpDefault->setActive(true);
}

void RateUS_Popup::CheckRateUS() {
  if (Prefs::current().getInt(isRated, 0) != 0) return;
  rateUScount += 1;
  if (rateUScount > displayPopupAfter) {
    rateUScount = 0;
    if (popUp) popUp->setActive(true);
  }
}

void RateUS_Popup::btnRateClick() {
  launchPromptDue_ = false;
  std::string url = appDetailsAddress.empty() ? "" : appDetailsAddress + Device::appIdentifier();
  MainMenuPopUp::openPage("store", url);
  if (popUp) popUp->setActive(false);
  if (popUpDefault) popUpDefault->setActive(false);
  SetGameAsRated();
}

void RateUS_Popup::btnNoClick() {
  launchPromptDue_ = false;
  if (popUp) popUp->setActive(false);
  if (popUpDefault) popUpDefault->setActive(false);
}

void RateUS_Popup::SetGameAsRated() {
  if (IntegrationManager::Instance) Prefs::current().setInt(isRated, 1);
}

}  // namespace ape
