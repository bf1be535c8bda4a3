/*
 * Serves rewarded videos, interstitials and banners from three load slots, with HouseAds supplying
 * the clock, the fill draws and the display. The rewarded slot keeps itself stocked: init requests
 * it, tick retries a no-fill, and the end of a show requests the next. Interstitial and banner
 * slots load only when asked. Banner events go through HouseAds' posted calls, so they arrive from
 * its Update and not inside loadBanner.
 */
#include "platform/device/house_network_i.h"

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/device/house_ads.h"

namespace ape {

void HouseNetworkI::init(const std::string& appKey) {
  Log::debug("house network I: app ", appKey, ", user ", userId_);
  // A repeated init only logs; a second request would throw away the load in progress.
  if (initialized_) return;
  initialized_ = true;
  ads_.request(rewarded_);
}

void HouseNetworkI::validateIntegration() {
  Log::debug("house network I: integration ", initialized_ ? "ready" : "not initialised");
}

// Retries only after a no-fill. While a video plays its slot is idle, so nothing reloads until the
// show ends.
void HouseNetworkI::tick() {
  if (initialized_ && rewarded_.state(ads_.now()) == HouseAdSlot::State::NoFill) {
    ads_.request(rewarded_);
  }
}

void HouseNetworkI::loadInterstitial() {
  // Repeated calls are ignored while a load runs or its content waits; an idle or unfilled slot
  // starts afresh.
  if (!initialized_ || interstitial_.pending(ads_.now())) return;
  ads_.request(interstitial_);
}

bool HouseNetworkI::isInterstitialReady() const {
  // Loaded content can still report not ready while the frequency cap holds, and becomes ready
  // later without a new load.
  return initialized_ && interstitial_.ready(ads_.now()) && ads_.interstitialAllowed();
}

void HouseNetworkI::showInterstitial() {
  if (!isInterstitialReady()) {
    Log::warn("house network I: no interstitial ready");
    return;
  }
  interstitial_.consume();
  ads_.showInterstitial({});
}

bool HouseNetworkI::isRewardedVideoAvailable() const {
  return initialized_ && rewarded_.ready(ads_.now());
}

void HouseNetworkI::showRewardedVideo() {
  if (!isRewardedVideoAvailable()) {
    Log::warn("house network I: no rewarded video available");
    return;
  }
  rewarded_.consume();
  Ref<HouseAds> ads(&ads_);
  bool shown = ads_.showRewarded([ads](bool watched) {
    if (!ads) return;
    HouseNetworkI& network = ads->houseNetworkI();
    // The next load starts before the event goes out, so listeners see the slot already requested.
    // A skipped video reloads too, but emits nothing.
    ads->request(network.rewarded_);
    if (watched) network.rewardedVideoRewarded.emit(kRewardedPlacement);
  });
  // The content was consumed above, so a refused show must request a new one here; the end handler
  // will not run.
  if (!shown) ads_.request(rewarded_);
}

void HouseNetworkI::loadBanner(BannerSize, BannerPosition position) {
  bannerPosition_ = position;
  Ref<HouseAds> ads(&ads_);
  if (!initialized_) {
    ads_.post(0, [ads] {
      if (ads) ads->houseNetworkI().bannerLoadFailed.emit();
    });
    return;
  }
  ads_.request(banner_);
  // The delay equals the latency: a request at 100 s with 2 s latency answers at 102 s.
  ads_.post(banner_.answerAt() - ads_.now(), [ads] {
    if (!ads) return;
    HouseNetworkI& network = ads->houseNetworkI();
    if (network.banner_.ready(ads->now())) {
      network.bannerLoaded.emit();
    } else {
      network.bannerLoadFailed.emit();
    }
  });
}

void HouseNetworkI::displayBanner() {
  // Displaying does not consume the slot, so a loaded banner can be displayed again.
  if (!banner_.ready(ads_.now())) {
    Log::warn("house network I: banner displayed before it loaded");
    return;
  }
  ads_.showBanner(bannerPosition_ == BannerPosition::Top ? HouseAdBanner::Edge::Top
                                                         : HouseAdBanner::Edge::Bottom);
}

}  // namespace ape
