#pragma once
// Scripted ad networks and analytics for tests. Each fake answers from fields the test
// sets and records the calls it gets; nothing happens unless the test makes it happen
// (finish(), reward(), send(), the banner answer), so every edge case can be staged.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/ad_network_i.h"
#include "platform/device/ad_network_l.h"
#include "platform/device/ad_network_u.h"
#include "platform/device/analytics.h"

namespace ape {
class Runtime;
}

namespace ape::test {

class FakeNetworkU : public AdNetworkU {
 public:
  // --- script ---
  bool answersInitialized = true;
  std::set<std::string, std::less<>> readyPlacements;  // "" is the default placement
  bool contentMissing = false;                         // getContent gives nothing
  bool bannerLoaded = false;
  PlacementState bannerState = PlacementState::Waiting;

  // --- record ---
  int initializeCalls = 0;
  std::string gameId;
  bool testMode = false;
  int contentFetches = 0;
  std::vector<std::string> shown;  // placement of each content shown, in order
  int loadBannerCalls = 0;
  std::string bannerPlacement;
  mutable int bannerPolls = 0;  // isBannerLoaded questions
  int showBannerCalls = 0;
  std::optional<BannerAnchor> bannerAnchor;

  // Reports the end of the most recent show still open; false when none is open.
  bool finish(ShowResult result);
  std::size_t openShows() const { return finishers_.size(); }

  void initialize(const std::string& id, bool test) override;
  bool isInitialized() const override { return initializeCalls > 0 && answersInitialized; }
  bool isReady(std::string_view placement) const override;
  std::shared_ptr<Content> getContent(std::string_view placement) override;
  void loadBanner(const std::string& placementId) override;
  bool isBannerLoaded() const override;
  PlacementState placementState(const std::string& placementId) const override;
  void setBannerPosition(BannerAnchor anchor) override { bannerAnchor = anchor; }
  void showBanner(const std::string&) override { ++showBannerCalls; }

  // Used by the fake content.
  void contentShown(const std::string& placement, std::function<void(ShowResult)> onFinish);

 private:
  std::vector<std::function<void(ShowResult)>> finishers_;
};

class FakeNetworkI : public AdNetworkI {
 public:
  enum class BannerAnswer { Silent, Loaded, Failed };  // what loadBanner answers, at once

  // --- script ---
  bool interstitialReady = false;
  bool rewardedAvailable = false;
  BannerAnswer bannerAnswer = BannerAnswer::Silent;
  std::string advertiser = "fake-advertiser";

  // --- record ---
  int initCalls = 0;
  std::string appKey;
  std::string userId;
  bool consent = false;
  bool clientCallbacks = false;
  int validateCalls = 0;
  int loadInterstitialCalls = 0;
  int showInterstitialCalls = 0;
  int showRewardedCalls = 0;
  std::vector<BannerPosition> bannerLoads;
  int displayBannerCalls = 0;

  // Sends the rewarded event, as after a video watched to the end.
  void reward(const std::string& placement = "fake-placement") {
    rewardedVideoRewarded.emit(placement);
  }

  void setClientCallbacks(bool enabled) override { clientCallbacks = enabled; }
  std::string advertiserId() override { return advertiser; }
  void setUserId(const std::string& id) override { userId = id; }
  void setConsent(bool value) override { consent = value; }
  void init(const std::string& key) override {
    ++initCalls;
    appKey = key;
  }
  void validateIntegration() override { ++validateCalls; }
  void loadInterstitial() override { ++loadInterstitialCalls; }
  bool isInterstitialReady() const override { return interstitialReady; }
  void showInterstitial() override { ++showInterstitialCalls; }
  bool isRewardedVideoAvailable() const override { return rewardedAvailable; }
  void showRewardedVideo() override { ++showRewardedCalls; }
  void loadBanner(BannerSize size, BannerPosition position) override;
  void displayBanner() override { ++displayBannerCalls; }
};

class FakeNetworkL : public AdNetworkL {
 public:
  // --- script ---
  bool interstitialReady = false;
  bool incentivizedReady = false;

  // --- record ---
  std::string sdkKey;
  int initializeCalls = 0;
  int preloadInterstitialCalls = 0;
  int preloadIncentivizedCalls = 0;
  int showInterstitialCalls = 0;
  std::vector<std::string> bannerListeners;  // one per banner shown
  std::optional<std::pair<int, int>> bannerPosition;

  // Delivers an event string, as the network would.
  void send(const std::string& text) const {
    if (handler_) handler_(text);
  }
  bool hasHandler() const { return static_cast<bool>(handler_); }

  void setSdkKey(const std::string& key) override { sdkKey = key; }
  void initialize() override { ++initializeCalls; }
  void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
  void preloadInterstitial() override { ++preloadInterstitialCalls; }
  bool hasInterstitial() const override { return interstitialReady; }
  void showInterstitial() override { ++showInterstitialCalls; }
  void preloadIncentivizedVideo() override { ++preloadIncentivizedCalls; }
  bool hasIncentivizedVideo() const override { return incentivizedReady; }
  void showBanner(const std::string& listenerName) override {
    bannerListeners.push_back(listenerName);
  }
  void setBannerPosition(int x, int y) override { bannerPosition = {x, y}; }

 private:
  EventHandler handler_;
};

class FakeAnalytics : public Analytics {
 public:
  std::vector<std::string> events;
  void customEvent(const std::string& name) override { events.push_back(name); }
};

// All four, installed as the services of one runtime; uninstalled when destroyed if
// that runtime is still the current one.
struct FakeAdNetworks {
  FakeNetworkU u;
  FakeNetworkI i;
  FakeNetworkL l;
  FakeAnalytics analytics;

  FakeAdNetworks() = default;
  FakeAdNetworks(const FakeAdNetworks&) = delete;
  FakeAdNetworks& operator=(const FakeAdNetworks&) = delete;
  ~FakeAdNetworks();

  void install(Runtime& runtime);

 private:
  Runtime* runtime_ = nullptr;
};

}  // namespace ape::test
