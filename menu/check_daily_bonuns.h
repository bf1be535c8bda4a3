#pragma once
// CheckDailyBonuns: decides at each menu start whether a daily bonus is due and, when it
// is, opens the seven-day calendar a second later. A bonus is due before the first
// collection and when more than 24 hours have passed since the last one ("LoginDayTime",
// DateTime text). It books collections: the cash, the next day of the calendar (day 7 is
// followed by day 1) and the new start of the wait.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class DailyBonusUiController;
class UIController;

class CheckDailyBonuns : public Behaviour {
 public:
  static constexpr int kDays = 7;

  Ref<GameObject> DailyBonus;                             // the calendar pop-up
  Ref<DailyBonusUiController> refDailyBonusUIController;  // the pop-up's controller
  Ref<UIController> uiController;                         // found on the first frame

  CheckDailyBonuns();

  void Awake() override;
  void Start() override;

  // The index of the next day to collect, 0 (day 1) to 6; a stored value outside that
  // range reads as 0.
  int CurrentGiftStatus() const;
  void RewardCollected(int reward);
  // "LoginDayTime" = now.
  void ResetTime();
  void ShowDailyBonusPopUp();
  void ShowRewardButton();
  // Whether a bonus is due now, by the saved keys alone.
  static bool bonusDue();

 private:
  void scheduleBonus();
};

}  // namespace ape
