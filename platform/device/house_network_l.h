#pragma once
// HouseNetworkL: the preload-and-show network role, served by house adverts. It reports
// "LOADEDINTER" / "LOADFAILED" when an interstitial load answers, "DISPLAYEDINTER" and
// "HIDDENINTER" around a show. Its banner needs no load.

#include <string>

#include "platform/device/ad_network_l.h"
#include "platform/device/house_ad_banner.h"
#include "platform/device/house_ad_slot.h"

namespace ape {

class HouseAds;

class HouseNetworkL : public AdNetworkL {
 public:
  explicit HouseNetworkL(HouseAds& ads) : ads_(ads) {}

  void setSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void initialize() override;
  void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

  void preloadInterstitial() override;
  bool hasInterstitial() const override;
  void showInterstitial() override;

  void preloadIncentivizedVideo() override;
  bool hasIncentivizedVideo() const override;

  void showBanner(const std::string& listenerName) override;
  void setBannerPosition(int x, int y) override;

  // Hands `text` to the event handler from the next Update.
  void send(std::string text);
  // Runs the handler now (HouseAds' posted calls use it).
  void deliver(const std::string& text) const;

 private:
  HouseAds& ads_;
  bool initialized_ = false;
  std::string sdkKey_;
  EventHandler handler_;
  HouseAdSlot interstitial_;
  HouseAdSlot incentivized_;
  HouseAdBanner::Edge bannerEdge_ = HouseAdBanner::Edge::Bottom;
};

}  // namespace ape
