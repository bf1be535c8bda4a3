/*
 * Carries a fake ad from request to result. Showing a FakeContent calls back into its
 * FakeNetworkU, which records the placement and keeps the callback until a test calls finish().
 * FakeNetworkI instead answers a banner request inside the call. FakeAdNetworks registers the
 * fakes with a runtime and takes them out again when destroyed.
 */
#include "tests/support/fake_ad_networks.h"

#include "platform/core/runtime.h"

namespace ape::test {
namespace {

class FakeContent : public AdNetworkU::Content {
 public:
  FakeContent(FakeNetworkU& network, std::string placement)
      : network_(network), placement_(std::move(placement)) {}
  void show(std::function<void(AdNetworkU::ShowResult)> onFinish) override {
    network_.contentShown(placement_, std::move(onFinish));
  }

 private:
  // Held by reference, so the network must outlive the content it hands out.
  FakeNetworkU& network_;
  std::string placement_;
};

}  // namespace

void FakeNetworkU::initialize(const std::string& id, bool test) {
  ++initializeCalls;
  gameId = id;
  testMode = test;
}

bool FakeNetworkU::isReady(std::string_view placement) const {
  return isInitialized() && readyPlacements.contains(placement);
}

std::shared_ptr<AdNetworkU::Content> FakeNetworkU::getContent(std::string_view placement) {
  // Counted before the missing-content check, so failed fetches are included.
  ++contentFetches;
  if (contentMissing) return nullptr;
  return std::make_shared<FakeContent>(*this, std::string(placement));
}

void FakeNetworkU::loadBanner(const std::string& placementId) {
  ++loadBannerCalls;
  bannerPlacement = placementId;
}

bool FakeNetworkU::isBannerLoaded() const {
  ++bannerPolls;
  return bannerLoaded;
}

AdNetworkU::PlacementState FakeNetworkU::placementState(const std::string&) const {
  return bannerState;
}

void FakeNetworkU::contentShown(const std::string& placement,
                                std::function<void(ShowResult)> onFinish) {
  shown.push_back(placement);
  // A show without a callback still appears in shown but never counts as open.
  if (onFinish) finishers_.push_back(std::move(onFinish));
}

bool FakeNetworkU::finish(ShowResult result) {
  if (finishers_.empty()) return false;
  // The newest show ends first: after A then B, finish() ends B. The callback leaves the list
  // before it runs, so it can open another show without disturbing this one.
  auto onFinish = std::move(finishers_.back());
  finishers_.pop_back();
  onFinish(result);
  return true;
}

void FakeNetworkI::loadBanner(BannerSize, BannerPosition position) {
  // Recorded before the signals, so a handler already finds this load in the list.
  bannerLoads.push_back(position);
  if (bannerAnswer == BannerAnswer::Loaded) bannerLoaded.emit();
  if (bannerAnswer == BannerAnswer::Failed) bannerLoadFailed.emit();
}

FakeAdNetworks::~FakeAdNetworks() {
  Runtime* rt = Runtime::currentOrNull();
  if (rt == nullptr || rt != runtime_) return;
  // Each slot is cleared only if it still holds this fake, which leaves a replacement set later in
  // place.
  if (rt->service<AdNetworkU>() == &u) rt->setService<AdNetworkU>(nullptr);
  if (rt->service<AdNetworkI>() == &i) rt->setService<AdNetworkI>(nullptr);
  if (rt->service<AdNetworkL>() == &l) rt->setService<AdNetworkL>(nullptr);
  if (rt->service<Analytics>() == &analytics) rt->setService<Analytics>(nullptr);
}

void FakeAdNetworks::install(Runtime& runtime) {
  runtime_ = &runtime;
  runtime.setService<AdNetworkU>(&u);
  runtime.setService<AdNetworkI>(&i);
  runtime.setService<AdNetworkL>(&l);
  runtime.setService<Analytics>(&analytics);
}

}  // namespace ape::test
