#pragma once
// HouseNetworkI: the mediation network role, served by house adverts. Rewarded videos
// load by themselves once initialised (and again after a no-fill or a show);
// interstitials and banners load on request. Banner results arrive as the
// bannerLoaded / bannerLoadFailed events, a watched video as rewardedVideoRewarded.

#include <string>

#include "platform/device/ad_network_i.h"
#include "platform/device/house_ad_slot.h"

namespace ape {

class HouseAds;

class HouseNetworkI : public AdNetworkI {
 public:
  // The placement name carried by the rewarded event.
  static constexpr const char* kRewardedPlacement = "house-rewarded";

  explicit HouseNetworkI(HouseAds& ads) : ads_(ads) {}

  void setClientCallbacks(bool) override {}
  // House adverts track nobody: there is no advertiser id.
  std::string advertiserId() override { return {}; }
  void setUserId(const std::string& userId) override { userId_ = userId; }
  void setConsent(bool) override {}
  void init(const std::string& appKey) override;
  void validateIntegration() override;

  void loadInterstitial() override;
  bool isInterstitialReady() const override;
  void showInterstitial() override;

  bool isRewardedVideoAvailable() const override;
  void showRewardedVideo() override;

  void loadBanner(BannerSize size, BannerPosition position) override;
  void displayBanner() override;

  void tick();
  bool initialized() const { return initialized_; }

 private:
  HouseAds& ads_;
  bool initialized_ = false;
  std::string userId_;
  HouseAdSlot interstitial_;
  HouseAdSlot rewarded_;
  HouseAdSlot banner_;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
};

}  // namespace ape
