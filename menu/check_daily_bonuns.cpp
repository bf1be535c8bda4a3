#include "menu/check_daily_bonuns.h"

#include <string>

#include "menu/daily_bonus_ui_controller.h"
#include "menu/ui_controller.h"
#include "platform/store/clock.h"
#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"

namespace ape {

CheckDailyBonuns::CheckDailyBonuns() {
  invokable("ShowDailyBonusPopUp", &CheckDailyBonuns::ShowDailyBonusPopUp);
  invokable("ShowRewardButton", &CheckDailyBonuns::ShowRewardButton);
}

void CheckDailyBonuns::Awake() {
  if (DailyBonus && !refDailyBonusUIController) {
    refDailyBonusUIController = DailyBonus->getComponent<DailyBonusUiController>();
  }
}

bool CheckDailyBonuns::bonusDue() {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(PrefKeys::hasLogin)) return true;
  std::optional<DateTime> last = DateTime::parse(prefs.getString(PrefKeys::loginDayTime));
  // A time that cannot be read back cannot start a wait: the bonus is due.
  if (!last) return true;
  // With the clock set back the difference is negative, and the bonus waits until the
  // clock is 24 hours past the stored time.
  return Clock::current().now() - *last > TimeSpan::fromHours(24);
}

void CheckDailyBonuns::Start() {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(PrefKeys::hasLogin)) {
    ResetTime();
    scheduleBonus();
  } else if (bonusDue()) {
    // An unreadable time is written anew, so the next wait is measured from now.
    if (!DateTime::parse(prefs.getString(PrefKeys::loginDayTime))) ResetTime();
    scheduleBonus();
  }
  uiController = findObjectOfType<UIController>();
}

void CheckDailyBonuns::scheduleBonus() {
  invoke("ShowDailyBonusPopUp", 1.0f);
  invoke("ShowRewardButton", 1.0f);
}

int CheckDailyBonuns::CurrentGiftStatus() const {
  int g = Prefs::current().getInt(PrefKeys::currentGiftCollected, 0);
  return g >= 0 && g < kDays ? g : 0;
}

void CheckDailyBonuns::RewardCollected(int reward) {
  Prefs& prefs = Prefs::current();
  prefs.setInt(PrefKeys::hasLogin, 0);
  int old = CurrentGiftStatus();
  prefs.setInt(PrefKeys::currentGiftCollected, old + 1);
  Constants::SetTotalCash(reward);
  if (old >= kDays - 1) prefs.setInt(PrefKeys::currentGiftCollected, 0);
  ResetTime();
  if (uiController) uiController->UpdateTotalCashUI();
}

void CheckDailyBonuns::ResetTime() {
  Prefs::current().setString(PrefKeys::loginDayTime, Clock::current().now().toString());
}

void CheckDailyBonuns::ShowDailyBonusPopUp() {
  if (DailyBonus) DailyBonus->setActive(true);
}

void CheckDailyBonuns::ShowRewardButton() {
  if (!refDailyBonusUIController && DailyBonus) {
    refDailyBonusUIController = DailyBonus->getComponent<DailyBonusUiController>();
  }
  if (refDailyBonusUIController) refDailyBonusUIController->ActiveRewardImage();
}

}  // namespace ape
