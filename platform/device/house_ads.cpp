/*
 * Answers the load requests of three ad networks from one settings block and one random generator,
 * and puts their overlays and banners on screen. Awake registers the networks as runtime services
 * and OnDestroy withdraws them. Between the two, Update restarts no-fill loads and then runs the
 * posted calls that have come due. The networks share one overlay, which refuses a second advert,
 * and one banner, which a newer one replaces.
 */
#include "platform/device/house_ads.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/house_ad_overlay.h"
#include "platform/device/house_network_i.h"
#include "platform/device/house_network_l.h"
#include "platform/device/house_network_u.h"

namespace ape {

HouseAds& HouseAds::create(const HouseAdSettings& settings) {
  GameObject* root = GameObject::create("HouseAds");
  dontDestroyOnLoad(root);
  return root->addComponent<HouseAds>(settings);
}

// The networks get *this while it is still being built. Their constructors just store the
// reference and must not call back through it.
HouseAds::HouseAds(const HouseAdSettings& settings)
    : settings_(settings),
      random_(settings.seed),
      u_(std::make_unique<HouseNetworkU>(*this)),
      i_(std::make_unique<HouseNetworkI>(*this)),
      l_(std::make_unique<HouseNetworkL>(*this)) {}

// Defined here, where the network types are complete; the header merely declares them, and
// unique_ptr needs the full type to delete.
HouseAds::~HouseAds() = default;

AdNetworkU& HouseAds::networkU() {
  return *u_;
}
AdNetworkI& HouseAds::networkI() {
  return *i_;
}
AdNetworkL& HouseAds::networkL() {
  return *l_;
}

void HouseAds::Awake() {
  Runtime& rt = gameObject().runtime();
  rt.setService<AdNetworkU>(u_.get());
  rt.setService<AdNetworkI>(i_.get());
  rt.setService<AdNetworkL>(l_.get());
}

void HouseAds::OnDestroy() {
  Runtime& rt = gameObject().runtime();
  // Clears a service just when it is still this object's network, so one registered later by
  // someone else stays in place.
  if (rt.service<AdNetworkU>() == u_.get()) rt.setService<AdNetworkU>(nullptr);
  if (rt.service<AdNetworkI>() == i_.get()) rt.setService<AdNetworkI>(nullptr);
  if (rt.service<AdNetworkL>() == l_.get()) rt.setService<AdNetworkL>(nullptr);
  posted_.clear();
}

void HouseAds::Update() {
  u_->tick();
  i_->tick();
  // Calls due now, in the order they were posted; calls posted meanwhile wait for the
  // next frame.
  double t = now();
  // Due calls leave posted_ before any runs, because a call may post again and so reallocate the
  // vector.
  std::vector<Posted> due;
  auto split = std::stable_partition(posted_.begin(), posted_.end(),
                                     [t](const Posted& p) { return p.due > t; });
  std::move(split, posted_.end(), std::back_inserter(due));
  posted_.erase(split, posted_.end());
  // Orders by due time, then by posting order. With calls due at 2.0 and 1.5 and a frame at 2.1,
  // the 1.5 one runs first even if it was posted last.
  std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Posted& p : due)
    p.call();
}

HouseAdOverlay* HouseAds::overlay() const {
  return overlay_.get();
}

double HouseAds::now() const {
  return gameObject().runtime().time().unscaledTime;
}

// The networks draw from the same generator, so an extra request by one shifts the draws the
// others get. At a fill rate of 0.25, a draw of 0.1 fills and 0.6 does not.
void HouseAds::request(HouseAdSlot& slot) {
  // A fill rate of 1 always fills without a draw; 0 never does.
  bool fills = settings_.fillRate >= 1.0f ||
               (settings_.fillRate > 0.0f && random_.uniform() < settings_.fillRate);
  slot.request(now(), settings_.latencySeconds, fills);
}

void HouseAds::post(double delaySeconds, std::function<void()> call) {
  posted_.push_back({now() + std::max(0.0, delaySeconds), ++postSeq_, std::move(call)});
}

bool HouseAds::showInterstitial(std::function<void()> onClosed) {
  if (overlay_) {
    Log::warn("house ads: an advert is already on screen");
    return false;
  }
  // The overlay's bool is dropped: closing an interstitial has a single outcome.
  overlay_ = &HouseAdOverlay::create(HouseAdOverlay::Kind::Interstitial,
                                     settings_.interstitialCloseSeconds,
                                     [onClosed = std::move(onClosed)](bool) {
                                       if (onClosed) onClosed();
                                     });
  return true;
}

bool HouseAds::showRewarded(std::function<void(bool)> onEnd) {
  if (overlay_) {
    Log::warn("house ads: an advert is already on screen");
    return false;
  }
  overlay_ = &HouseAdOverlay::create(HouseAdOverlay::Kind::Rewarded, settings_.rewardedSeconds,
                                     std::move(onEnd));
  return true;
}

void HouseAds::showBanner(HouseAdBanner::Edge edge) {
  if (HouseAdBanner* old = banner_.get()) destroy(&old->gameObject());
  banner_ = &HouseAdBanner::create(edge, "ApeTruck: more missions every week");
}

void HouseAds::moveBanner(HouseAdBanner::Edge edge) {
  if (HouseAdBanner* banner = banner_.get()) banner->edge = edge;
}

}  // namespace ape
