#pragma once
// The enumerations of the ad facade (their values are part of the contract with the
// screens) and AdPlacement, the ordered networks tried for each game event.

#include <vector>

namespace ape {

enum class EventName {
  OnLoading = 0,
  OnHomeButton = 1,
  OnNextButton = 2,
  OnReplayButton = 3,
  OnGamePause = 4,
  OnGameFail = 5,
  OnGameComplete = 6,
  OnMoreGames = 7,
  OnExitScreen = 8,
  OnSettingsScreen = 9
};

enum class adRequest { NetworkU = 0, NetworkI = 1, NetworkL = 2, NetworkC = 3, None = 4 };

enum class isAvailable {
  URewarded = 0,
  UInterstitial = 1,
  CInterstitial = 2,
  IInterstitial = 3,
  IRewardedVideo = 4,
  IOfferWall = 5,
  LInterstitial = 6,
  LRewarded = 7,
  NoAds = 8
};

// Which networks are up.
struct InitializeStatus {
  bool NetworkU = false;
  bool NetworkC = false;
  bool Purchases = false;  // never set
  bool NetworkI = false;
  bool NetworkL = false;
};

namespace detail {
// Every game event tries network U, then network I, then network L.
inline std::vector<adRequest> defaultAdOrder() {
  return {adRequest::NetworkU, adRequest::NetworkI, adRequest::NetworkL};
}
}  // namespace detail

struct AdPlacement {
  static inline std::vector<adRequest> OnLoading = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnHomeButton = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnNextButton = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnReplayButton = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnGamePause = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnGameFail = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnGameComplete = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnMoreGames = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnExitScreen = detail::defaultAdOrder();
  static inline std::vector<adRequest> OnSettingsScreen = detail::defaultAdOrder();

  // The list of `event`; null for a value outside the enumeration.
  static const std::vector<adRequest>* forEvent(EventName event);
};

}  // namespace ape
