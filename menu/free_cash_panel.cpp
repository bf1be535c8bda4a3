/*
 * Runs a timed reward whose wait survives closing the pop-up. Start rebuilds the remaining time
 * from the saved pair, Update counts it down by frame time, and CollectTimerReward pays and begins
 * the next wait. All three meet in canCollectReward: while it is false the countdown runs and a
 * collect press only shows the waiting panel. OpenPanel and ClosePanel switch the sub-panels by
 * object name, and each opened title is typed out by a routine of this behaviour.
 */
#include "menu/free_cash_panel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "platform/core/time.h"
#include "platform/store/clock.h"
#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"

namespace ape {

const char* FreeCashPanel::rewardName(rewards type) {
  return type == rewards::Gold ? "Gold" : "Cash";
}

std::string FreeCashPanel::timeText(DateTime time) {
  return std::to_string(time.toBinary());
}

std::optional<DateTime> FreeCashPanel::readTimeText(std::string_view text) {
  int64_t binary = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
  // The whole text must be consumed, so "12x" is refused although its digits parse. A number too
  // large for 64 bits sets ec and is refused as well.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return DateTime::fromBinary(binary);
}

std::string FreeCashPanel::countdownText(float seconds) {
  // With 3725 seconds this gives "01h 02m 05s". Whole days drop out, so 90000 seconds (25 hours)
  // reads "01h 00m 00s".
  TimeSpan left = TimeSpan::fromSeconds(seconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02dh %02dm %02ds", left.hours(), left.minutes(),
                left.seconds());
  return buffer;
}

void FreeCashPanel::Start() {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(PrefKeys::rewardTimer)) {
    prefs.setFloat(PrefKeys::rewardTimer, TimeInSecondsToRewardAfter);
    makeCollectable();
  } else {
    currentDate = Clock::current().now();
    std::optional<DateTime> saved = readTimeText(prefs.getString(PrefKeys::lastGameTime));
    if (!saved) {
      // A timer without a readable start cannot be measured: it counts as elapsed, and the
      // start is written anew below.
      makeCollectable();
      prefs.setString(PrefKeys::lastGameTime, timeText(currentDate));
    } else {
      // Time spent away is taken off the seconds saved: 1800 saved and 600 elapsed leave 1200.
      // With the clock set back by 600 the sum would be 2400, which the limit below brings back to
      // 1800.
      Difference = currentDate - *saved;
      rewardTime =
          prefs.getFloat(PrefKeys::rewardTimer) - static_cast<float>(Difference.totalSeconds());
      // A clock set back makes the difference negative; the wait never grows past one
      // full timer because of it.
      rewardTime = std::min(rewardTime, TimeInSecondsToRewardAfter);
      if (rewardTime > 0.0f) {
        canCollectReward = false;
        showCountdown();
      } else {
        makeCollectable();
      }
    }
  }
  // The first opening has written only the timer so far. The start time is added here because the
  // next opening needs both values to measure the wait.
  if (!prefs.hasKey(PrefKeys::lastGameTime)) {
    prefs.setString(PrefKeys::lastGameTime, timeText(Clock::current().now()));
  }
  OpenPanel("MainPanel");
}

void FreeCashPanel::Update() {
  if (canCollectReward) return;
  // The frame that takes rewardTime to zero or below still draws a countdown, and the reward
  // becomes collectable on the next Update. showCountdown therefore clamps the slightly negative
  // rest to zero.
  if (rewardTime > 0.0f) {
    rewardTime -= Time::deltaTime();
    showCountdown();
  } else {
    makeCollectable();
  }
}

void FreeCashPanel::makeCollectable() {
  rewardTime = 0.0f;
  canCollectReward = true;
  if (FreeCashTimeTxt) {
    FreeCashTimeTxt->text =
        "Collect!\n" + std::to_string(TimerReward) + " " + rewardName(RewardType);
  }
}

void FreeCashPanel::showCountdown() {
  if (FreeCashTimeTxt) {
    FreeCashTimeTxt->text = "Collect In:\n" + countdownText(std::max(rewardTime, 0.0f));
  }
}

void FreeCashPanel::CollectTimerReward() {
  if (!canCollectReward) {
    OpenPanel("TimerRewardPanel_timer_running");
    return;
  }
  Constants::SetTotalCash(TimerReward);
  if (auto* menu = findObjectOfType<UIController>()) menu->UpdateTotalCashUI();
  canCollectReward = false;
  // The 30 minutes start now, and are saved now: a player who quits with the pop-up still
  // open must not find the reward due at the next launch.
  Prefs& prefs = Prefs::current();
  prefs.setFloat(PrefKeys::rewardTimer, TimeInSecondsToRewardAfter);
  prefs.setString(PrefKeys::lastGameTime, timeText(Clock::current().now()));
  rewardTime = TimeInSecondsToRewardAfter;
  showCountdown();
  OpenPanel("TimerRewardPanel_No_Timer");
}

void FreeCashPanel::VideoRewards() {
  if (!IntegrationManager::Instance) return;
  // The video pays the amount its panel advertises.
  int amount = videoReward;
  // The callback holds its own copy of the amount and no pointer to this panel, so it does not
  // depend on the pop-up still existing when it runs.
  IntegrationManager::Instance->ShowRewardedVideo([amount] { Constants::SetTotalCash(amount); });
}

void FreeCashPanel::OpenPanel(std::string_view name) {
  tempMsg.clear();
  std::string reward = rewardName(RewardType);
  for (PanelSystem& entry : Panels) {
    if (!entry.panel) continue;
    const std::string& panelName = entry.panel->name();
    if (panelName != name) {
      // The main panel stays up behind whichever sub-panel opens; the other panels are hidden, so
      // one sub-panel name shows at a time.
      if (panelName != "MainPanel") entry.panel->setActive(false);
      continue;
    }
    entry.panel->setActive(true);
    if (name == "MainPanel") {
      tempMsg = "Free Cash";
    } else if (name == "VideoCashPanel") {
      tempMsg = "Watch video to earn \n" + std::to_string(videoReward) + " " + reward;
    } else if (name == "TimerRewardPanel_timer_running") {
      // This copies the countdown text as it stands now; the typed message does not tick along
      // with the timer.
      std::string timer = FreeCashTimeTxt ? FreeCashTimeTxt->text : std::string();
      tempMsg = "Earn " + std::to_string(TimerReward) + " " + reward + " FREE! \n" + timer +
                "\n \n Watch Video or Complete offer to earn more Gold";
    } else if (name == "TimerRewardPanel_No_Timer") {
      tempMsg = "Congratulations!\n You have earned " + std::to_string(TimerReward) + " " + reward +
                "\nCome back in: \n 30m 00s";
    } else {
      tempMsg.clear();
    }
    // The routine receives the message by value, so clearing or refilling tempMsg in a later call
    // cannot change a title that is still being typed.
    if (entry.TitleMsg) startRoutine(typeMessage(entry.TitleMsg, tempMsg, entry.msgSpeed));
  }
}

void FreeCashPanel::ClosePanel(std::string_view name) {
  for (PanelSystem& entry : Panels) {
    if (!entry.panel || entry.panel->name() != name) continue;
    entry.panel->setActive(false);
    stopAllRoutines();
    if (name == "MainPanel") {
      if (!canCollectReward) {
        // The seconds left and the current time must be saved together, since Start subtracts the
        // time elapsed since that moment. Saving 1200 with an old time would count the same
        // minutes twice.
        Prefs& prefs = Prefs::current();
        prefs.setString(PrefKeys::lastGameTime, timeText(Clock::current().now()));
        prefs.setFloat(PrefKeys::rewardTimer, rewardTime);
      }
      destroy(&gameObject());
      return;
    }
  }
}

Routine FreeCashPanel::typeMessage(Ref<Text> title, std::string message, float speed) {
  if (title) title->text.clear();
  for (char ch : message) {
    co_await seconds(speed);
    // The title is tested again after each wait because it may have gone in the meantime.
    if (!title) co_return;
    title->text += ch;
  }
}

}  // namespace ape
