#pragma once
// Constants: the typed accessors of the saved store for the player's settings and wallet.
//
// The sound and music switches are stored inverted: the saved int is a mute flag, so a
// missing key (0) means on. Cash and score setters add to the stored value.

#include <string>
#include <string_view>

namespace ape {

class Constants {
 public:
  Constants() = delete;

  // True when the int "sound" (default 0) is 0.
  static bool isSoundOn();
  // True when the int "music" (default 0) is 0.
  static bool isMusicOn();
  // Stores `val` as "sound" unchanged: 1 switches sound effects off, 0 on.
  static void setSound(int val);
  static void setMusic(int val);

  static int GetTotalCash();
  // Adds `newVal` (which may be negative) to "TotalCash", saturating at the int limits.
  static void SetTotalCash(int newVal);
  // Spends cash: stores the difference, or 0 when it would fall to 0 or below.
  static void ConsumeTotalCash(int consumeCash);
  static int GetTotalScore();
  // Adds `newVal` to "TotalScore", saturating at the int limits.
  static void SetTotalScore(int newVal);

  // The steering scheme, "tilt" or "buttons" (default).
  static std::string GetVehicleControl();
  static void SetVehicleControl(std::string_view newVal);

  // Adds two ints without overflow: the result stops at the int limits.
  static int saturatingAdd(int a, int b);
};

}  // namespace ape
