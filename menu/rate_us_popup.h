#pragma once
// RateUS_Popup: the rate-the-game prompt. From the second launch on it shows once per
// launch, 1 s after it is created, and on every fourth counted request, until the player
// has rated. The first prompt lives for the whole run; later copies remove themselves.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class RateUS_Popup : public Behaviour {
 public:
  static constexpr const char* isRated = "isRated";
  static constexpr const char* isPlayedOnce = "isPlayedOnce";

  static inline Ref<RateUS_Popup> instance;

  int displayPopupAfter = 3;     // requests skipped before the counted prompt shows
  Ref<GameObject> popUp;         // the counted prompt
  int rateUScount = 0;           // requests since the last counted prompt
  Ref<GameObject> popUpDefault;  // the launch prompt
  // The store's app-details address; the app's identifier follows it (data/menu.json).
  std::string appDetailsAddress;
  // Panels that open by themselves (the daily-bonus calendar). The launch prompt waits while
  // one of them shows, so that two self-opening pop-ups never stack on the player.
  std::vector<Ref<GameObject>> waitWhileShown;

  RateUS_Popup();

  void Awake() override;
  void Update() override;

  void Defaultpopup();
  void CheckRateUS();
  // Opens the app's store page, hides both prompts and records the rating.
  void btnRateClick();
  void btnNoClick();
  // Records the rating, only while the ad facade is there.
  void SetGameAsRated();

 private:
  bool launchPromptDue_ = false;
  int framesDue_ = 0;
};

}  // namespace ape
