#pragma once
// FreeCashPanel: the free-cash pop-up. A timed reward that can be collected once every
// `TimeInSecondsToRewardAfter` seconds of real time, a rewarded video that pays cash, and
// sub-panels whose titles are typed out one character at a time.
//
// While the pop-up is open the timer counts down with frame time; between openings it is
// carried by the saved "RewardTimer" (seconds left) and "LastGameTime" (when they were
// saved, as the decimal text of DateTime::toBinary). Closing the main panel saves the
// timer and destroys the pop-up, so every opening starts again from its first frame.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/store/date_time.h"
#include "platform/ui/text.h"

namespace ape {

// One sub-panel of the pop-up; its object name identifies it.
struct PanelSystem {
  Ref<GameObject> panel;
  Ref<Text> TitleMsg;     // the title that is typed out
  float msgSpeed = 0.2f;  // seconds per typed character
};

class FreeCashPanel : public Behaviour {
 public:
  enum class rewards { Cash = 0, Gold = 1 };

  rewards RewardType = rewards::Cash;
  Ref<Text> FreeCashTimeTxt;  // the countdown, or the collect text once ready
  float TimeInSecondsToRewardAfter = 1800.0f;
  int TimerReward = 100;    // cash paid by the timed reward
  int videoReward = 100;    // cash paid by a watched video, and shown on its panel
  float rewardTime = 0.0f;  // seconds left on the timer
  DateTime currentDate;
  TimeSpan Difference;
  bool canCollectReward = false;
  std::vector<PanelSystem> Panels;
  std::string tempMsg;

  void Start() override;
  void Update() override;

  void OpenPanel(std::string_view name);
  void ClosePanel(std::string_view name);
  void CollectTimerReward();
  void VideoRewards();

  // "Cash" or "Gold".
  static const char* rewardName(rewards type);
  // The saved form of a date-time: the decimal text of its 64-bit encoding.
  static std::string timeText(DateTime time);
  // Reads timeText back; nothing for any text that is not exactly a decimal int64.
  static std::optional<DateTime> readTimeText(std::string_view text);
  // "{hours}h {minutes}m {seconds}s", two digits each, hours being the hours part of a day.
  static std::string countdownText(float seconds);

 private:
  void makeCollectable();
  void showCountdown();
  Routine typeMessage(Ref<Text> title, std::string message, float speed);
};

}  // namespace ape
