/*
 * Preloads content into slots and reports progress as text messages to a single handler. Messages
 * travel through send, which posts them to HouseAds, and deliver, which calls the handler from a
 * later Update. An interstitial's slot is emptied when it is shown, and nothing here reloads it or
 * retries a no-fill, so the game has to preload again.
 */
#include "platform/device/house_network_l.h"

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/device/house_ads.h"

namespace ape {

void HouseNetworkL::initialize() {
  Log::debug("house network L: initialised", sdkKey_.empty() ? " without an SDK key" : "");
  initialized_ = true;
}

void HouseNetworkL::send(std::string text) {
  // The posted call reaches the network through a Ref, so it does nothing if HouseAds is gone by
  // then.
  Ref<HouseAds> ads(&ads_);
  ads_.post(0, [ads, text = std::move(text)] {
    if (ads) ads->houseNetworkL().deliver(text);
  });
}

void HouseNetworkL::deliver(const std::string& text) const {
  // The handler is looked up at delivery, so one set after send still gets the message; with none
  // set, the text is dropped.
  if (handler_) handler_(text);
}

void HouseNetworkL::preloadInterstitial() {
  if (!initialized_ || interstitial_.pending(ads_.now())) return;
  ads_.request(interstitial_);
  Ref<HouseAds> ads(&ads_);
  ads_.post(interstitial_.answerAt() - ads_.now(), [ads] {
    if (!ads) return;
    HouseNetworkL& network = ads->houseNetworkL();
    // Reports the load alone, not the caps: "LOADEDINTER" can arrive while hasInterstitial is
    // still false.
    network.deliver(network.interstitial_.ready(ads->now()) ? "LOADEDINTER" : "LOADFAILED");
  });
}

bool HouseNetworkL::hasInterstitial() const {
  return initialized_ && interstitial_.ready(ads_.now()) && ads_.interstitialAllowed();
}

void HouseNetworkL::showInterstitial() {
  if (!hasInterstitial()) {
    Log::warn("house network L: no interstitial ready");
    return;
  }
  interstitial_.consume();
  Ref<HouseAds> ads(&ads_);
  // "DISPLAYEDINTER" is sent only if the overlay really went up. The closing message is posted
  // later, so it carries a higher sequence number and follows it.
  if (ads_.showInterstitial([ads] {
        if (ads) ads->houseNetworkL().send("HIDDENINTER");
      })) {
    send("DISPLAYEDINTER");
  }
}

void HouseNetworkL::preloadIncentivizedVideo() {
  if (!initialized_ || incentivized_.pending(ads_.now())) return;
  ads_.request(incentivized_);
}

bool HouseNetworkL::hasIncentivizedVideo() const {
  return initialized_ && incentivized_.ready(ads_.now());
}

void HouseNetworkL::showBanner(const std::string& listenerName) {
  if (!initialized_) return;
  Log::debug("house network L: banner for ", listenerName);
  ads_.showBanner(bannerEdge_);
}

void HouseNetworkL::setBannerPosition(int /*x*/, int y) {
  // Only an exact kVerticalTop means the top edge; other values mean the bottom. The edge is kept
  // for a later showBanner as well.
  bannerEdge_ = y == kVerticalTop ? HouseAdBanner::Edge::Top : HouseAdBanner::Edge::Bottom;
  ads_.moveBanner(bannerEdge_);
}

}  // namespace ape
