#pragma once
// AdNetworkI: the mediation ad network. Interstitials are loaded on request, rewarded
// videos load by themselves; rewards and banner results arrive as events on the main
// thread.

#include <string>

#include "platform/device/ad_event.h"

namespace ape {

class AdNetworkI {
 public:
  enum class BannerSize { Standard = 0, Large = 1, Rectangle = 2 };
  enum class BannerPosition { Top = 1, Bottom = 2 };

  virtual ~AdNetworkI() = default;

  // Set-up, in the order the caller makes them.
  virtual void setClientCallbacks(bool enabled) = 0;
  virtual std::string advertiserId() = 0;
  virtual void setUserId(const std::string& userId) = 0;
  virtual void setConsent(bool consent) = 0;
  virtual void init(const std::string& appKey) = 0;
  virtual void validateIntegration() = 0;

  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;

  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;

  virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void displayBanner() = 0;

  // A rewarded video was watched to the end; carries its placement name.
  AdEvent<const std::string&> rewardedVideoRewarded;
  AdEvent<> bannerLoaded;
  AdEvent<> bannerLoadFailed;
};

}  // namespace ape
