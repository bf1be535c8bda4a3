#pragma once
// IntegrationManager: the ad facade. Screens report game moments with GameEvent (which
// may show an interstitial) and ask for rewarded videos with ShowRewardedVideo; banners
// rotate over the networks by themselves from start-up. One long-lived object, reached
// through Instance; it survives scene loads.
//
// The networks are the runtime's services AdNetworkU, AdNetworkI, AdNetworkL and
// Analytics (HouseAds and AnalyticsLog on the desktop, scripted fakes in tests), looked
// up at each use, so a missing one is simply skipped. The settings come from the
// AdIdsManager on the same object.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_ids_manager.h"
#include "ads/ad_placement.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/device/ad_event.h"
#include "platform/device/ad_network_u.h"

namespace ape {

class AdNetworkI;
class AdNetworkL;
class Analytics;

class IntegrationManager : public Behaviour {
 public:
  using Callback = std::function<void()>;

  // The analytics event sent on quit, followed by currentLevel in decimal.
  static constexpr const char* kQuitEvent = "FORCEFULLY ... Game Shutdown at level of : ";

  static inline Ref<IntegrationManager> Instance;

  Ref<AdIdsManager> config;
  std::optional<InitializeStatus> isInitialized;  // created on the first frame
  Callback rewardCallBack;
  Callback purchaseCallBack;  // not used by the game-facing operations
  std::string purchaseProduct;
  int currentLevel = 0;
  bool URewardedLoaded = false;
  bool UInterstitialLoaded = false;
  std::shared_ptr<AdNetworkU::Content> RewardedAd;
  std::shared_ptr<AdNetworkU::Content> Interstital;
  int breakPoint = 0;  // polls spent waiting for a network-U banner
  bool onceLBannerCall = false;
  adRequest showingBanner = adRequest::NetworkU;
  bool BannerAppeared = false;
  int BannerTried = 0;  // times the rotation reached network L

  IntegrationManager();
  IntegrationManager(const IntegrationManager&) = delete;
  IntegrationManager& operator=(const IntegrationManager&) = delete;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // --- game-facing ---------------------------------------------------------------------
  void GameEvent(EventName event, int onLevel);
  // Runs `callback` once if, and only if, the video is reported watched to the end.
  void ShowRewardedVideo(Callback callback);
  bool HasRewardedVideo();
  bool has(isAvailable kind);
  // Shows an interstitial of `network`; false (after starting a load) when it has none.
  bool showAd(adRequest network);

  // --- network callbacks ---------------------------------------------------------------
  void AdFinished(AdNetworkU::ShowResult result);
  void ShowIRewardedVideo(Callback callback);
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void onLEventReceived(const std::string& text);
  void BannerAdLoadedEvent();
  void onIBannerAdLoadFailedEvent();

  // --- banner rotation -----------------------------------------------------------------
  void showBanner();
  void BannerCall(adRequest network);

  // --- delayed loads (called by name) --------------------------------------------------
  void LoadUInterstitial();
  void loadIInterstitial();
  void LoadLInterstitial();

  // --- step routines of network U ------------------------------------------------------
  Routine LoadRewardedAd();
  Routine ShowAdWhenReady();
  Routine ShowBannerWhenReady();

 private:
  AdNetworkU* networkU() const;
  AdNetworkI* networkI() const;
  AdNetworkL* networkL() const;
  bool up(bool InitializeStatus::*flag) const;
  void initializeNetworkU();
  void initializeNetworkI();
  void initializeNetworkL();
  void advanceBanner();
  void startLoadRewardedAd();
  void startShowAdWhenReady();
  void subscribeBannerLoaded();
  void runRewardCallBack(adRequest from);

  // One loader of each kind runs at a time; a second start would poll for the same thing.
  bool loadingRewarded_ = false;
  // The network whose video the pending reward callback waits for.
  std::optional<adRequest> rewardNetwork_;
  bool waitingInterstitial_ = false;
  // The frame in which an interstitial was last put up. The next button reports two game
  // moments in one press (home, then exit screen); the second is the same moment, and a
  // second advert would only meet the first on screen, so it asks for nothing.
  std::optional<std::uint64_t> shownInFrame_;
  // Subscriptions to network I's events, and the network they were made on.
  AdNetworkI* eventsOf_ = nullptr;
  AdEvent<>::Id bannerLoadedSub_ = 0;
  AdEvent<>::Id bannerFailedSub_ = 0;
  AdEvent<const std::string&>::Id rewardedSub_ = 0;
  AdNetworkL* eventStringsOf_ = nullptr;
};

}  // namespace ape
