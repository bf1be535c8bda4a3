#pragma once
// PrefKeys: every key of the saved store, in one place. Keys are case-sensitive; the
// numbered families are a prefix followed by the decimal number, nothing between.

#include <string>
#include <string_view>

namespace ape {

struct PrefKeys {
  static constexpr std::string_view sound = "sound";
  static constexpr std::string_view music = "music";
  static constexpr std::string_view totalCash = "TotalCash";
  static constexpr std::string_view totalScore = "TotalScore";
  static constexpr std::string_view vehicleControl = "VehicleControl";
  static constexpr std::string_view selectedVehicle = "SelectedVehicle";
  static constexpr std::string_view energy = "Energy";
  static constexpr std::string_view rewardTimer = "RewardTimer";
  static constexpr std::string_view lastGameTime = "LastGameTime";
  static constexpr std::string_view hasLogin = "HasLogin";
  static constexpr std::string_view loginDayTime = "LoginDayTime";
  static constexpr std::string_view currentGiftCollected = "CurrentGiftCollected";
  static constexpr std::string_view isPlayedOnce = "isPlayedOnce";
  static constexpr std::string_view isRated = "isRated";
  static constexpr std::string_view videoPlayCounter = "VideoPlayCounter";
  static constexpr std::string_view isPlayerDieOnce = "isPlayerDieOnce";
  static constexpr std::string_view controlsPopUpOnceShow = "ControlsPopUpOnceShow";
  static constexpr std::string_view nowDate = "NowDate";
  // The Graphics choice of Options: 0 Auto, 1 High, 2 Medium, 3 Low.
  static constexpr std::string_view graphics = "Graphics";

  // "Vehicle_" + i: 1 when vehicle i is owned.
  static std::string vehicle(int i) { return "Vehicle_" + std::to_string(i); }
  // "StickerDesign_" + i: the sticker design chosen in the garage for vehicle i (0 first).
  static std::string stickerDesign(int i) { return "StickerDesign_" + std::to_string(i); }
  // "MissionMode_" + m: unlocked levels of mission mode m.
  static std::string missionMode(int m) { return "MissionMode_" + std::to_string(m); }
  // "MissionModeStars_" + m + "_" + n: stars of level n of mode m.
  static std::string missionModeStars(int m, int n) {
    return "MissionModeStars_" + std::to_string(m) + "_" + std::to_string(n);
  }
  // "luckyLevelStatus" + i: 1 when the bonus of lucky level i was collected.
  static std::string luckyLevelStatus(int i) { return "luckyLevelStatus" + std::to_string(i); }
};

}  // namespace ape
