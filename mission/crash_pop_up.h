#pragma once
// CrashPopUP: the second-chance pop-up after a wreck or a time-out. Continue asks for a
// rewarded video; only a video watched to the end puts the level back into play, with
// full health, sound on and 2 s in which neither hurdles nor the countdown can end it.
// Back gives up to the game-over screen.

#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class UIManager;
class VehicleCamera;

class CrashPopUP : public Behaviour {
 public:
  enum class AdsType { NetworkU = 0, nul = 1 };

  // Seconds of invincibility after a continue.
  static constexpr float kGraceSeconds = 2.0f;
  // A countdown below kLowTime on continue restarts at kRestartTime.
  static constexpr float kLowTime = 10.0f;
  static constexpr float kRestartTime = 60.0f;

  Ref<UIManager> uiManager;               // found on the first frame, on continue and on back
  Ref<Text> msg;                          // the pop-up's message
  Ref<VehicleCamera> vehicleCamera;       // found on continue
  AdsType video_Via = AdsType::NetworkU;  // scene setting; nothing reads it

  CrashPopUP();

  void Start() override;

  // The continue button: a rewarded video whose completion runs RestartGame.
  void WatchVideoToContinue();
  // Puts the level back into play.
  void RestartGame();
  // Ends the grace period.
  void makeMortal();
  // The back button: game over.
  void BackBtn();
  void MsgChange(std::string_view val);
};

}  // namespace ape
