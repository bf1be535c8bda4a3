#pragma once
// DailyBonusUiController: the seven-day calendar pop-up. Each day button shows its cash
// amount ("X" + amount under child 1) and, once collected, its mark (child 0); only the
// button of the day due can be pressed. Collecting pays the day, marks it and plays the
// coin effect and sound.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace ape {

class CheckDailyBonuns;

class DailyBonusUiController : public Behaviour {
 public:
  Ref<CheckDailyBonuns> refCheckDailyBonus;  // found when the pop-up is first shown
  std::vector<Ref<Button>> RewardImages;     // the day buttons, day 1 first
  std::vector<int> RewardAmount;             // cash of each day, day 1 first
  Ref<GameObject> CoinsEffect;               // template of the coin effect
  AudioClipRef CoinSound;

  void Awake() override;

  // Makes the button of the day due usable.
  void ActiveRewardImage();
  void RewardCollected_Day1() { collect(1); }
  void RewardCollected_Day2() { collect(2); }
  void RewardCollected_Day3() { collect(3); }
  void RewardCollected_Day4() { collect(4); }
  void RewardCollected_Day5() { collect(5); }
  void RewardCollected_Day6() { collect(6); }
  void RewardCollected_Day7() { collect(7); }
  void ShowCoins_Effect_And_Sound(int id);
  void ClosePress();

  // The collected mark of day button `index`, if it has one.
  GameObject* collectedMark(int index) const;

 private:
  void collect(int day);
  Button* button(int index) const;
};

}  // namespace ape
