/*
 * Maps placement names onto a rewarded and an interstitial slot, with a third slot for the banner.
 * Initialising requests the first two, tick renews them after a no-fill, and the finish step of
 * showContent renews them after a show. getContent returns a small object that leads back into
 * showContent, where readiness is judged at the time of showing. Results reach the caller either
 * from the overlay's end or, when nothing could be shown, from a posted call.
 */
#include "platform/device/house_network_u.h"

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/device/house_ads.h"

namespace ape {
namespace {

// Content handed out by getContent: showing it asks the network, so content fetched
// earlier shows whatever the placement holds now.
class HouseContent : public AdNetworkU::Content {
 public:
  HouseContent(HouseAds& ads, bool rewarded) : ads_(&ads), rewarded_(rewarded) {}

  void show(std::function<void(AdNetworkU::ShowResult)> onFinish) override {
    if (HouseAds* ads = ads_.get()) {
      // Goes through houseNetworkU() at show time; the content object holds no slot or load result
      // of its own.
      ads->houseNetworkU().showContent(rewarded_, std::move(onFinish));
    } else {
      Log::warn("house ads: content shown after its network was removed");
    }
  }

 private:
  // The caller shares ownership of the content and may keep it longer than the network lives, so
  // this is a Ref and not a plain reference.
  Ref<HouseAds> ads_;
  bool rewarded_;
};

HouseAdBanner::Edge edgeOf(AdNetworkU::BannerAnchor anchor) {
  switch (anchor) {
    case AdNetworkU::BannerAnchor::TopLeft:
    case AdNetworkU::BannerAnchor::TopCenter:
    case AdNetworkU::BannerAnchor::TopRight:
      return HouseAdBanner::Edge::Top;
    // Anchors outside the top row all land on the bottom edge; left, centre and right make no
    // difference to a strip.
    default:
      return HouseAdBanner::Edge::Bottom;
  }
}

}  // namespace

void HouseNetworkU::initialize(const std::string& gameId, bool testMode) {
  Log::debug("house network U: game ", gameId, testMode ? " (test mode)" : "");
  // A second call must not request again, as that would restart loads that are running or discard
  // ready content.
  if (initialized_) return;
  initialized_ = true;
  ads_.request(rewarded_);
  ads_.request(video_);
}

bool HouseNetworkU::isReady(std::string_view placement) const {
  if (!initialized_) return false;
  // Any name other than "rewardedVideo", an empty one included, falls through to the interstitial
  // slot and its frequency cap.
  if (isRewardedPlacement(placement)) return rewarded_.ready(ads_.now());
  return video_.ready(ads_.now()) && ads_.interstitialAllowed();
}

std::shared_ptr<AdNetworkU::Content> HouseNetworkU::getContent(std::string_view placement) {
  if (!initialized_) return nullptr;
  // Returned even when nothing is loaded; showing it then reports Failed.
  return std::make_shared<HouseContent>(ads_, isRewardedPlacement(placement));
}

void HouseNetworkU::tick() {
  if (!initialized_) return;
  double now = ads_.now();
  for (HouseAdSlot* slot : {&rewarded_, &video_}) {
    // An idle slot is skipped on purpose: it is being shown, and its finish step makes the next
    // request.
    if (slot->state(now) == HouseAdSlot::State::NoFill) ads_.request(*slot);
  }
}

void HouseNetworkU::showContent(bool rewarded, std::function<void(ShowResult)> onFinish) {
  HouseAdSlot& slot = rewarded ? rewarded_ : video_;
  Ref<HouseAds> ads(&ads_);
  auto finish = [ads, rewarded, onFinish](ShowResult result) {
    if (!ads) return;
    HouseNetworkU& network = ads->houseNetworkU();
    // Requests the replacement before telling the caller, so with a latency above zero isReady is
    // false inside onFinish.
    ads->request(rewarded ? network.rewarded_ : network.video_);
    if (onFinish) onFinish(result);
  };
  bool shown = false;
  // The caps apply to interstitials only; a rewarded video needs just a ready slot.
  if (initialized_ && slot.ready(ads_.now()) && (rewarded || ads_.interstitialAllowed())) {
    // Emptied before the overlay goes up, so the same content cannot be shown twice.
    slot.consume();
    shown = rewarded ? ads_.showRewarded([finish](bool watched) {
      finish(watched ? ShowResult::Finished : ShowResult::Skipped);
    })
                     : ads_.showInterstitial([finish] { finish(ShowResult::Finished); });
  }
  // Covers both a slot that was not ready and an overlay refused because another advert is up.
  if (!shown) {
    // Reported from the next Update, like every network answer.
    ads_.post(0, [finish] { finish(ShowResult::Failed); });
  }
}

void HouseNetworkU::loadBanner(const std::string& placementId) {
  // A loading or ready banner is kept. A no-fill is not pending, and since tick leaves this slot
  // out, calling again is how it is retried.
  if (!initialized_ || banner_.pending(ads_.now())) return;
  Log::debug("house network U: loading banner ", placementId);
  ads_.request(banner_);
}

bool HouseNetworkU::isBannerLoaded() const {
  return banner_.ready(ads_.now());
}

// The placement name is ignored because one slot serves all banners.
AdNetworkU::PlacementState HouseNetworkU::placementState(const std::string&) const {
  switch (banner_.state(ads_.now())) {
    case HouseAdSlot::State::Idle:
      // An idle slot reads as Waiting after initialisation and as Unknown before it.
      return initialized_ ? PlacementState::Waiting : PlacementState::Unknown;
    case HouseAdSlot::State::Loading:
      return PlacementState::Waiting;
    case HouseAdSlot::State::Ready:
      return PlacementState::Ready;
    case HouseAdSlot::State::NoFill:
      return PlacementState::NoFill;
  }
  return PlacementState::Unknown;
}

void HouseNetworkU::setBannerPosition(BannerAnchor anchor) {
  anchor_ = anchor;
  // Moves the shared strip at once if one is up; the stored anchor serves the next showBanner.
  ads_.moveBanner(edgeOf(anchor));
}

void HouseNetworkU::showBanner(const std::string&) {
  // The check leaves the slot ready, so the banner can be shown again without another load.
  if (!isBannerLoaded()) {
    Log::warn("house network U: banner shown before it loaded");
    return;
  }
  ads_.showBanner(edgeOf(anchor_));
}

}  // namespace ape
