/*
 * Runs adverts from several networks and picks between them as the game goes on. Start brings the
 * networks up and begins the first loads; GameEvent then walks an ordered list until one network
 * shows something, and a failed try can start a load for next time. A rewarded video keeps one
 * callback and the network that was asked, so that only a matching event pays it. Banners rotate
 * through the networks by timer, event and routine until BannerAppeared is set. Awake must come
 * before Start, which needs the config it finds.
 */
#include "ads/integration_manager.h"

#include <array>
#include <charconv>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/ad_network_i.h"
#include "platform/device/ad_network_l.h"
#include "platform/device/analytics.h"
#include "platform/device/device.h"

namespace ape {
namespace {

constexpr std::string_view kRewardedPlacement = "rewardedVideo";
constexpr std::string_view kInterstitialPlacement = "video";
constexpr std::string_view kDefaultPlacement = "";
constexpr std::string_view kRewardApproved = "REWARDAPPROVEDINFO";
// Network L's other event strings: recognised, and they change nothing.
constexpr std::array<std::string_view, 6> kQuietLEvents = {
    "DISPLAYEDINTER", "VIDEOBEGAN", "HIDDENINTER", "VIDEOSTOPPED", "LOADEDINTER", "LOADFAILED"};

// The amount after the first "|" of a reward string; nothing when it is missing or not
// a number.
std::optional<double> rewardAmount(std::string_view text) {
  // For "REWARDAPPROVEDINFO|10|Coins" the text after the first bar is "10|Coins", and cutting at
  // the next bar leaves "10".
  std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::string_view piece = text.substr(bar + 1);
  // With no second bar, find gives npos and the whole remainder is kept.
  piece = piece.substr(0, piece.find('|'));
  // The spaces must go first, because from_chars does not skip leading whitespace.
  while (!piece.empty() && piece.front() == ' ')
    piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ')
    piece.remove_suffix(1);
  double amount = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), amount);
  // Comparing end with the end of the piece rejects a partly numeric text: "10x" parses as 10 but
  // stops before the "x".
  if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
    return std::nullopt;
  }
  return amount;
}

}  // namespace

IntegrationManager::IntegrationManager() {
  // The delayed calls in this class look methods up by these strings, so a renamed method must
  // change here and at its invoke calls.
  invokable("showBanner", &IntegrationManager::showBanner);
  invokable("LoadUInterstitial", &IntegrationManager::LoadUInterstitial);
  invokable("loadIInterstitial", &IntegrationManager::loadIInterstitial);
  invokable("LoadLInterstitial", &IntegrationManager::LoadLInterstitial);
}

// --- lifecycle -----------------------------------------------------------------------

void IntegrationManager::Awake() {
  // The settings are expected on this same object; Start tests for their absence.
  config = getComponent<AdIdsManager>();
  dontDestroyOnLoad(&gameObject());
  Instance = this;
}

void IntegrationManager::Start() {
  // Creates the status with its flags false. Until then up() answers false for every network.
  isInitialized.emplace();
  if (!config) {
    Log::warn("IntegrationManager: no AdIdsManager on ", gameObject().name(),
              "; every ad network stays off");
    // The initialisers below read config without a test, so they must not be reached when it is
    // null.
    return;
  }
  initializeNetworkU();
  initializeNetworkI();
  initializeNetworkL();
  invoke("showBanner", 20.0f);
}

void IntegrationManager::OnDisable() {
  // Deactivation ends the routines; let the next start begin afresh.
  loadingRewarded_ = false;
  // Left true, this flag would make startShowAdWhenReady return early although no routine is
  // running.
  waitingInterstitial_ = false;
}

void IntegrationManager::OnDestroy() {
  // The stored pointer is compared with the current service before use, so a service that has gone
  // or been replaced is not called through a stale pointer.
  if (eventsOf_ != nullptr && networkI() == eventsOf_) {
    eventsOf_->bannerLoaded.disconnect(bannerLoadedSub_);
    eventsOf_->bannerLoadFailed.disconnect(bannerFailedSub_);
    eventsOf_->rewardedVideoRewarded.disconnect(rewardedSub_);
  }
  if (eventStringsOf_ != nullptr && networkL() == eventStringsOf_) {
    // An empty handler takes the place of the one that refers to this object.
    eventStringsOf_->setEventHandler({});
  }
  eventsOf_ = nullptr;
  eventStringsOf_ = nullptr;
}

void IntegrationManager::OnApplicationQuit() {
  if (Analytics* analytics = gameObject().runtime().service<Analytics>()) {
    analytics->customEvent(kQuitEvent + std::to_string(currentLevel));
  }
}

// --- services ------------------------------------------------------------------------

AdNetworkU* IntegrationManager::networkU() const {
  return gameObject().runtime().service<AdNetworkU>();
}
AdNetworkI* IntegrationManager::networkI() const {
  return gameObject().runtime().service<AdNetworkI>();
}
AdNetworkL* IntegrationManager::networkL() const {
  return gameObject().runtime().service<AdNetworkL>();
}

bool IntegrationManager::up(bool InitializeStatus::*flag) const {
  // Takes the flag as a pointer to member, so one test covers both the empty status and any
  // network.
  return isInitialized && (*isInitialized).*flag;
}

// --- start-up ------------------------------------------------------------------------

void IntegrationManager::initializeNetworkU() {
  AdNetworkU* u = networkU();
  if (u == nullptr) {
    Log::warn("IntegrationManager: no network U service");
    return;
  }
  u->initialize(config->uAdsKey, config->TestMode);
  isInitialized->NetworkU = u->isInitialized();
  // Both routines poll until content is ready, so they can be started before the network has any.
  startShowAdWhenReady();
  startLoadRewardedAd();
}

void IntegrationManager::initializeNetworkI() {
  AdNetworkI* i = networkI();
  if (i == nullptr) {
    Log::warn("IntegrationManager: no network I service");
    return;
  }
  i->setClientCallbacks(true);
  Log::debug("network I advertiser id: ", i->advertiserId());
  i->setUserId(Device::deviceIdentifier());
  i->setConsent(true);
  // In test mode network I takes its demo string as the app key.
  i->init(config->TestMode ? config->iUserId : config->iAppKey);
  i->validateIntegration();
  eventsOf_ = i;
  subscribeBannerLoaded();
  // The handler keeps a Ref and tests it on each call, instead of capturing a bare pointer to this
  // object.
  Ref<IntegrationManager> self(this);
  bannerFailedSub_ = i->bannerLoadFailed.connect([self] {
    if (self) self->onIBannerAdLoadFailedEvent();
  });
  i->loadInterstitial();
  isInitialized->NetworkI = true;
}

void IntegrationManager::initializeNetworkL() {
  AdNetworkL* l = networkL();
  if (l == nullptr) {
    Log::warn("IntegrationManager: no network L service");
    return;
  }
  l->setSdkKey(config->lSdkKey);
  l->initialize();
  Ref<IntegrationManager> self(this);
  // Installed before the two preloads, so that events they cause reach the handler.
  l->setEventHandler([self](const std::string& text) {
    if (self) self->onLEventReceived(text);
  });
  eventStringsOf_ = l;
  isInitialized->NetworkL = true;
  l->preloadInterstitial();
  l->preloadIncentivizedVideo();
}

// --- availability and game events ----------------------------------------------------

bool IntegrationManager::has(isAvailable kind) {
  switch (kind) {
    case isAvailable::URewarded: {
      AdNetworkU* u = networkU();
      // The flag, the service and its readiness are tested in that order, so a null service is not
      // asked. The other networks' cases follow the same pattern.
      return up(&InitializeStatus::NetworkU) && u && u->isReady(kRewardedPlacement);
    }
    case isAvailable::UInterstitial: {
      AdNetworkU* u = networkU();
      return up(&InitializeStatus::NetworkU) && u && u->isReady(kDefaultPlacement);
    }
    case isAvailable::CInterstitial:
      return up(&InitializeStatus::NetworkC);
    case isAvailable::IInterstitial: {
      AdNetworkI* i = networkI();
      return up(&InitializeStatus::NetworkI) && i && i->isInterstitialReady();
    }
    case isAvailable::IRewardedVideo: {
      AdNetworkI* i = networkI();
      return up(&InitializeStatus::NetworkI) && i && i->isRewardedVideoAvailable();
    }
    case isAvailable::LInterstitial: {
      AdNetworkL* l = networkL();
      return up(&InitializeStatus::NetworkL) && l && l->hasInterstitial();
    }
    case isAvailable::LRewarded: {
      AdNetworkL* l = networkL();
      return up(&InitializeStatus::NetworkL) && l && l->hasIncentivizedVideo();
    }
    case isAvailable::IOfferWall:
    case isAvailable::NoAds:
      return false;
  }
  return false;
}

bool IntegrationManager::HasRewardedVideo() {
  return has(isAvailable::URewarded);
}

void IntegrationManager::GameEvent(EventName event, int onLevel) {
  const std::vector<adRequest>* networks = AdPlacement::forEvent(event);
  if (networks == nullptr) return;
  // The level is recorded even when no advert follows, because OnApplicationQuit reports it.
  currentLevel = onLevel;
  // At most one advert is shown per frame through this method. Two events in frame 500 both update
  // the level, but once the first has shown an advert the second stops at the test below.
  std::uint64_t frame = gameObject().runtime().time().frameCount;
  if (shownInFrame_ == frame) return;  // an advert of this moment is already up
  // Walks a copy, so a change to the shared list while an advert is being shown cannot upset the
  // loop.
  for (adRequest network : std::vector<adRequest>(*networks)) {
    if (showAd(network)) {
      shownInFrame_ = frame;
      break;
    }
  }
}

bool IntegrationManager::showAd(adRequest network) {
  switch (network) {
    case adRequest::NetworkU:
      // The content is taken by ShowAdWhenReady; until it has been, there is nothing to show.
      if (has(isAvailable::UInterstitial) && Interstital) {
        Interstital->show({});
        UInterstitialLoaded = false;
        // The next content is requested ten seconds after this show; the other networks use their
        // own delays in the same way.
        invoke("LoadUInterstitial", 10.0f);
        return true;
      }
      // A network that could not show is asked for content now, so a later event has a better
      // chance. Returning false lets GameEvent go on to the next network.
      startShowAdWhenReady();
      return false;
    case adRequest::NetworkI:
      if (has(isAvailable::IInterstitial)) {
        networkI()->showInterstitial();
        invoke("loadIInterstitial", 5.0f);
        return true;
      }
      loadIInterstitial();
      return false;
    case adRequest::NetworkL:
      if (has(isAvailable::LInterstitial)) {
        networkL()->showInterstitial();
        invoke("LoadLInterstitial", 10.0f);
        return true;
      }
      LoadLInterstitial();
      return false;
    case adRequest::NetworkC:
    case adRequest::None:
      return false;
  }
  return false;
}

void IntegrationManager::LoadUInterstitial() {
  // A delayed call may land while a wait is already running; the guard in startShowAdWhenReady
  // then makes it do nothing.
  startShowAdWhenReady();
}

void IntegrationManager::loadIInterstitial() {
  AdNetworkI* i = networkI();
  // Reached from a timer as well as from showAd, so the flag and the service are tested again
  // here.
  if (up(&InitializeStatus::NetworkI) && i) i->loadInterstitial();
}

void IntegrationManager::LoadLInterstitial() {
  AdNetworkL* l = networkL();
  if (up(&InitializeStatus::NetworkL) && l) l->preloadInterstitial();
}

// --- rewarded videos -----------------------------------------------------------------

void IntegrationManager::ShowRewardedVideo(Callback callback) {
  if (has(isAvailable::URewarded) && RewardedAd) {
    // The latest request's callback replaces any earlier one still waiting.
    rewardCallBack = std::move(callback);
    rewardNetwork_ = adRequest::NetworkU;
    Ref<IntegrationManager> self(this);
    RewardedAd->show([self](AdNetworkU::ShowResult result) {
      if (self) self->AdFinished(result);
    });
    return;
  }
  if (has(isAvailable::IRewardedVideo)) {
    ShowIRewardedVideo(std::move(callback));
    // Network U could not serve this request, so its load is started for the next one.
    startLoadRewardedAd();
    return;
  }
  // No video is available: the callback is neither stored nor run, and an earlier stored one is
  // left alone.
  startLoadRewardedAd();
}

void IntegrationManager::ShowIRewardedVideo(Callback callback) {
  AdNetworkI* i = networkI();
  if (i == nullptr) return;
  // Subscribed once: a second request before the reward must not pay twice.
  if (!i->rewardedVideoRewarded.connected(rewardedSub_)) {
    Ref<IntegrationManager> self(this);
    rewardedSub_ = i->rewardedVideoRewarded.connect([self](const std::string& placement) {
      if (self) self->RewardedVideoAdRewardedEvent(placement);
    });
  }
  // The callback and the network are stored before the show call, so a reward event arriving
  // during that call already finds them.
  rewardCallBack = std::move(callback);
  rewardNetwork_ = adRequest::NetworkI;
  i->showRewardedVideo();
}

void IntegrationManager::runRewardCallBack(adRequest from) {
  // A network's reward pays only for a video that network was asked to show: a video
  // closed early on one network is never paid by another network's later event. A
  // callback set without a request (rewardNetwork_ empty) is paid by any network.
  if (rewardNetwork_ && *rewardNetwork_ != from) return;
  // Taken out first: a reward pays once, and the callback may ask for the next video.
  Callback callback = std::move(rewardCallBack);
  // Cleared explicitly, because a move need not leave its source empty. Both fields are reset
  // before the callback runs; doing it afterwards would wipe a request the callback had just made.
  rewardCallBack = nullptr;
  rewardNetwork_.reset();
  if (callback) callback();
}

void IntegrationManager::AdFinished(AdNetworkU::ShowResult result) {
  if (result == AdNetworkU::ShowResult::Finished) {
    runRewardCallBack(adRequest::NetworkU);
  } else if (!rewardNetwork_ || *rewardNetwork_ == adRequest::NetworkU) {
    // A skipped or failed video pays nothing, now or through a later network event.
    rewardCallBack = nullptr;
    rewardNetwork_.reset();
  }
  URewardedLoaded = false;
  // Whatever the result, the finished video is followed by a load of the next one.
  startLoadRewardedAd();
}

void IntegrationManager::RewardedVideoAdRewardedEvent(const std::string& placement) {
  Log::debug("network I rewarded placement ", placement);
  // The subscription stays for the facade's life, so a callback that asks for the next
  // video is paid for that one too.
  runRewardCallBack(adRequest::NetworkI);
}

void IntegrationManager::onLEventReceived(const std::string& text) {
  Log::debug("network L event: ", text);
  // Matched as a substring, because the amount follows in the same text.
  if (text.find(kRewardApproved) != std::string::npos) {
    std::optional<double> amount = rewardAmount(text);
    // An unreadable amount only logs a warning. The callback takes no amount, so the reward is
    // paid either way.
    if (!amount) Log::warn("network L reward without a readable amount: ", text);
    runRewardCallBack(adRequest::NetworkL);
    return;
  }
  for (std::string_view quiet : kQuietLEvents) {
    if (text.find(quiet) != std::string::npos) return;
  }
}

// --- network-U step routines ---------------------------------------------------------

void IntegrationManager::startLoadRewardedAd() {
  if (loadingRewarded_) return;
  // Set before the start, because a routine that finds content in its first step clears the flag
  // itself; setting it afterwards could leave it true with nothing running.
  loadingRewarded_ = true;
  // A refused start clears the flag, so a later call can try again.
  if (!startRoutine(LoadRewardedAd())) loadingRewarded_ = false;
}

void IntegrationManager::startShowAdWhenReady() {
  if (waitingInterstitial_) return;
  waitingInterstitial_ = true;
  if (!startRoutine(ShowAdWhenReady())) waitingInterstitial_ = false;
}

Routine IntegrationManager::LoadRewardedAd() {
  while (true) {
    AdNetworkU* u = networkU();
    if (u && u->isReady(kRewardedPlacement)) {
      // Readiness does not guarantee content. A null result falls through to the wait and is tried
      // again next frame.
      if (auto content = u->getContent(kRewardedPlacement)) {
        RewardedAd = std::move(content);
        URewardedLoaded = true;
        // Cleared before the routine ends, so the next start is accepted.
        loadingRewarded_ = false;
        co_return;
      }
    }
    co_await nextFrame();
  }
}

Routine IntegrationManager::ShowAdWhenReady() {
  while (true) {
    // The service is fetched afresh on each pass, since it may appear or go away between waits.
    // There is no wait between leaving this loop and the call below, so the pointer just tested is
    // still good there.
    while (networkU() == nullptr || !networkU()->isReady(kInterstitialPlacement)) {
      co_await seconds(0.25);
    }
    Interstital = networkU()->getContent(kInterstitialPlacement);
    if (Interstital) {
      UInterstitialLoaded = true;
      waitingInterstitial_ = false;
      co_return;
    }
    // No content after all: try afresh from the next frame.
    co_await nextFrame();
  }
}

Routine IntegrationManager::ShowBannerWhenReady() {
  // Copied once, so one placement name is used for the load, the state test and the show across
  // all the waits.
  const std::string placement = config ? config->BannerPlacemenId : std::string();
  const bool top = config && config->bannerPosition == BannerPosition::Top;
  if (AdNetworkU* u = networkU()) u->loadBanner(placement);
  while (true) {
    AdNetworkU* u = networkU();
    // Tested before the give-up condition, so a banner that arrives by the last pass is still
    // shown.
    if (u && u->isBannerLoaded()) {
      u->setBannerPosition(top ? AdNetworkU::BannerAnchor::TopCenter
                               : AdNetworkU::BannerAnchor::BottomCenter);
      BannerAppeared = true;
      u->showBanner(placement);
      co_return;
    }
    // Counting from 0, the routine waits 41 times for half a second, about 20.5 s, before giving
    // up. A NoFill answer ends the wait at the next pass.
    if (breakPoint > 40 ||
        (u && u->placementState(placement) == AdNetworkU::PlacementState::NoFill)) {
      advanceBanner();
      // This routine is done, so it hands the rotation to the next network itself; no timer does
      // it.
      BannerCall(showingBanner);
      co_return;
    }
    ++breakPoint;
    co_await seconds(0.5);
  }
}

// --- banner rotation -----------------------------------------------------------------

void IntegrationManager::advanceBanner() {
  // Steps through the enumeration values in order: NetworkU (0) goes to NetworkI (1), NetworkC (3)
  // to None (4), and None wraps round to NetworkU because 5 is past the end.
  int next = static_cast<int>(showingBanner) + 1;
  showingBanner =
      next > static_cast<int>(adRequest::None) ? adRequest::NetworkU : static_cast<adRequest>(next);
}

void IntegrationManager::showBanner() {
  // Advances first, so the call scheduled at None begins a new round at network U.
  advanceBanner();
  BannerCall(showingBanner);
}

void IntegrationManager::subscribeBannerLoaded() {
  AdNetworkI* i = networkI();
  // The connection test keeps repeated calls from adding a second handler, which would display the
  // banner twice.
  if (i == nullptr || i->bannerLoaded.connected(bannerLoadedSub_)) return;
  Ref<IntegrationManager> self(this);
  bannerLoadedSub_ = i->bannerLoaded.connect([self] {
    if (self) self->BannerAdLoadedEvent();
  });
}

void IntegrationManager::BannerCall(adRequest network) {
  // A banner that is up ends the rotation: pending timers and failures arriving later stop here.
  if (BannerAppeared) return;
  const bool top = config && config->bannerPosition == BannerPosition::Top;
  switch (network) {
    case adRequest::NetworkU:
      // The answer comes later: the routine either shows the banner or advances the rotation.
      startRoutine(ShowBannerWhenReady());
      return;
    case adRequest::NetworkI:
      if (AdNetworkI* i = networkI(); i && up(&InitializeStatus::NetworkI)) {
        // A failure unsubscribes the loaded event; this load needs it again.
        subscribeBannerLoaded();
        // The outcome arrives as an event. BannerAdLoadedEvent displays the banner and
        // onIBannerAdLoadFailedEvent moves the rotation on.
        i->loadBanner(AdNetworkI::BannerSize::Standard,
                      top ? AdNetworkI::BannerPosition::Top : AdNetworkI::BannerPosition::Bottom);
        return;
      }
      break;  // no network I: nothing will answer, so move on
    case adRequest::NetworkL:
      // Counting from 0, the first five visits only raise BannerTried, and the sixth, which finds
      // it at 5, may show the banner.
      if (AdNetworkL* l = networkL(); BannerTried > 4 && l && up(&InitializeStatus::NetworkL)) {
        l->showBanner(gameObject().name());
        l->setBannerPosition(AdNetworkL::kHorizontalCenter,
                             top ? AdNetworkL::kVerticalTop : AdNetworkL::kVerticalBottom);
        BannerAppeared = true;
      }
      ++BannerTried;
      if (BannerAppeared) return;
      break;  // not this time: the rotation goes on, so it comes back here
    case adRequest::NetworkC:
      break;
    case adRequest::None:
      // The pause between rounds. It also ends the recursion below: from network L the calls go to
      // NetworkC, then None, and return.
      invoke("showBanner", 60.0f);
      return;
  }
  // Reached only by cases that broke out of the switch, meaning that no banner was shown and no
  // answer is awaited.
  advanceBanner();
  BannerCall(showingBanner);
}

void IntegrationManager::BannerAdLoadedEvent() {
  if (AdNetworkI* i = networkI()) {
    i->displayBanner();
    BannerAppeared = true;
  }
}

void IntegrationManager::onIBannerAdLoadFailedEvent() {
  if (eventsOf_ != nullptr && networkI() == eventsOf_) {
    // Disconnected so that a late loaded event cannot put up this banner after the rotation has
    // moved on; BannerCall subscribes again at network I's next turn.
    eventsOf_->bannerLoaded.disconnect(bannerLoadedSub_);
  }
  bannerLoadedSub_ = 0;
  // A failure reported while a banner is already up must not move the rotation.
  if (BannerAppeared) return;
  advanceBanner();
  BannerCall(showingBanner);
}

}  // namespace ape
