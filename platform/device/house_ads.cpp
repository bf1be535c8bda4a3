#include "platform/device/house_ads.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/device/house_ad_overlay.h"
#include "platform/device/house_network_i.h"
#include "platform/device/house_network_l.h"
#include "platform/device/house_network_u.h"
#include "platform/store/prefs.h"

namespace ape {
namespace {

// How many sessions the player has started, for the first session's quiet minutes.
constexpr const char* kSessionsKey = "HouseAdsSessions";

}  // namespace

HouseAds& HouseAds::create(const HouseAdSettings& settings) {
  GameObject* root = GameObject::create("HouseAds");
  dontDestroyOnLoad(root);
  return root->addComponent<HouseAds>(settings);
}

// The networks keep a reference to this object and are owned by it, so they need no check of their
// own while it lives. Code that may run later holds a Ref instead.
HouseAds::HouseAds(const HouseAdSettings& settings)
    : settings_(settings),
      random_(settings.seed),
      u_(std::make_unique<HouseNetworkU>(*this)),
      i_(std::make_unique<HouseNetworkI>(*this)),
      l_(std::make_unique<HouseNetworkL>(*this)) {}

// Defined here because the header only forward-declares the network classes, and unique_ptr needs
// the complete types to delete them.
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
  // The sessions are counted in the run's store; a run without one counts as a later session.
  if (Prefs* prefs = rt.service<Prefs>()) {
    int sessions = prefs->getInt(kSessionsKey, 0);
    // A stored 0 makes this the first session and writes 1; the next run reads 1 and is a later
    // one. A negative count is treated like 0.
    firstSession_ = sessions <= 0;
    // At the largest 32-bit value the count stays put, since adding 1 would overflow.
    if (sessions < std::numeric_limits<std::int32_t>::max()) {
      prefs->setInt(kSessionsKey, std::max(sessions, 0) + 1);
    }
  }
}

void HouseAds::OnDestroy() {
  // Ends a pause this object started; otherwise the application would stay paused after its
  // networks are gone.
  cover(false);
  Runtime& rt = gameObject().runtime();
  // Each role is cleared only while it still points here, so a replacement registered in the
  // meantime stays in place.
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
  std::vector<Posted> due;
  // Later calls stay at the front and due ones gather at the back. They are moved out before any
  // runs, because a call may post another and so change posted_ during the loop.
  auto split = std::stable_partition(posted_.begin(), posted_.end(),
                                     [t](const Posted& p) { return p.due > t; });
  std::move(split, posted_.end(), std::back_inserter(due));
  posted_.erase(split, posted_.end());
  // Orders by due time, then by posting order. A call posted at 10 s with a 2 s delay runs after
  // one posted at 11 s with none, even when both fall due in one frame.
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

// Replaces whatever the slot held, so callers that must not restart a load check pending() first.
// The draw happens here, but the slot reveals it only after the latency: with a fill rate of 0.25,
// a draw of 0.3 shows as no-fill once that time has passed.
void HouseAds::request(HouseAdSlot& slot) {
  // A fill rate of 1 always fills without a draw; 0 never does.
  bool fills = settings_.fillRate >= 1.0f ||
               (settings_.fillRate > 0.0f && random_.uniform() < settings_.fillRate);
  slot.request(now(), settings_.latencySeconds, fills);
}

void HouseAds::post(double delaySeconds, std::function<void()> call) {
  posted_.push_back({now() + std::max(0.0, delaySeconds), ++postSeq_, std::move(call)});
}

bool HouseAds::interstitialAllowed() const {
  double t = now();
  if (firstSession_ && t < settings_.firstSessionQuietSeconds) return false;
  // With a 90 s interval and the last advert ended at 200 s, 289 s is refused and 290 s is
  // allowed.
  return lastInterstitialEnd_ < 0 ||
         t - lastInterstitialEnd_ >= settings_.interstitialIntervalSeconds;
}

bool HouseAds::showInterstitial(std::function<void()> onClosed) {
  if (overlay_) {
    Log::warn("house ads: an advert is already on screen");
    return false;
  }
  if (!interstitialAllowed()) {
    Log::debug("house ads: interstitial held back by the frequency cap");
    return false;
  }
  Ref<HouseAds> self(this);
  overlay_ = &HouseAdOverlay::create(HouseAdOverlay::Kind::Interstitial,
                                     settings_.interstitialCloseSeconds,
                                     [self, onClosed = std::move(onClosed)](bool) {
                                       if (self) {
                                         // The end time is stamped and the pause lifted before
                                         // onClosed runs, so a callback that asks for another
                                         // interstitial already meets the new interval.
                                         self->lastInterstitialEnd_ = self->now();
                                         self->cover(false);
                                       }
                                       if (onClosed) onClosed();
                                     });
  cover(true);
  return true;
}

bool HouseAds::showRewarded(std::function<void(bool)> onEnd) {
  if (overlay_) {
    Log::warn("house ads: an advert is already on screen");
    return false;
  }
  Ref<HouseAds> self(this);
  overlay_ = &HouseAdOverlay::create(HouseAdOverlay::Kind::Rewarded, settings_.rewardedSeconds,
                                     [self, onEnd = std::move(onEnd)](bool watched) {
                                       // No end time is stored here: a rewarded video does not
                                       // delay the next interstitial.
                                       if (self) self->cover(false);
                                       if (onEnd) onEnd(watched);
                                     });
  cover(true);
  return true;
}

void HouseAds::cover(bool covered) {
  // Acts only on a change, so a repeated call, or OnDestroy with no advert up, leaves the
  // application's pause state alone.
  if (covered == covering_) return;
  covering_ = covered;
  Time::setApplicationPaused(covered);
}

// There is one strip for all networks, so the old object is destroyed whichever network put it up.
void HouseAds::showBanner(HouseAdBanner::Edge edge) {
  if (HouseAdBanner* old = banner_.get()) destroy(&old->gameObject());
  banner_ = &HouseAdBanner::create(edge, "ApeTruck: more missions every week");
}

void HouseAds::moveBanner(HouseAdBanner::Edge edge) {
  if (HouseAdBanner* banner = banner_.get()) banner->edge = edge;
}

}  // namespace ape
