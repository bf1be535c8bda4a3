#pragma once
// HouseNetworkU: the placement network role, served by house adverts. Initialising
// starts loading the "rewardedVideo" placement (a rewarded overlay) and the "video"
// placement, which is also the default one (an interstitial overlay). Both reload by
// themselves after a no-fill and after each show.

#include <memory>
#include <string>
#include <string_view>

#include "platform/device/ad_network_u.h"
#include "platform/device/house_ad_slot.h"

namespace ape {

class HouseAds;

class HouseNetworkU : public AdNetworkU {
 public:
  explicit HouseNetworkU(HouseAds& ads) : ads_(ads) {}

  void initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  bool isReady(std::string_view placement) const override;
  std::shared_ptr<Content> getContent(std::string_view placement) override;

  void loadBanner(const std::string& placementId) override;
  bool isBannerLoaded() const override;
  PlacementState placementState(const std::string& placementId) const override;
  void setBannerPosition(BannerAnchor anchor) override;
  void showBanner(const std::string& placementId) override;

  // Called every frame: reloads placements that answered no-fill.
  void tick();
  // Shows a placement's content, as the content object asks.
  void showContent(bool rewarded, std::function<void(ShowResult)> onFinish);

 private:
  static bool isRewardedPlacement(std::string_view placement) {
    return placement == "rewardedVideo";
  }

  HouseAds& ads_;
  bool initialized_ = false;
  HouseAdSlot rewarded_;
  HouseAdSlot video_;
  HouseAdSlot banner_;
  BannerAnchor anchor_ = BannerAnchor::BottomCenter;
};

}  // namespace ape
