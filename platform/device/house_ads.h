#pragma once
// HouseAds: the local ad networks of the desktop build. No real network can be reached
// from here, so the game's own "house" adverts stand behind each network role: content
// answers a load request after settings.latencySeconds, filling with
// settings.fillRate (drawn from a generator seeded with settings.seed), and is shown as
// an overlay (HouseAdOverlay) or a banner strip (HouseAdBanner).
//
// A component on a persistent object: while awake it is the runtime's AdNetworkU,
// AdNetworkI and AdNetworkL service; destroying it removes them. Network events are
// delivered from its Update on the main thread, never inside the call that caused them.
// Loading runs on unscaled time, so it goes on while the game is paused.
//
// Interstitials are paced as real networks pace them: none sooner than
// settings.interstitialIntervalSeconds after the last one ended, and none in the first
// settings.firstSessionQuietSeconds of the player's first session (counted in the saved
// key "HouseAdsSessions"). While paced, interstitials report not ready and are not shown.
// While a full-screen advert is up it covers the game, as an advert's own screen covers an
// app on a phone: the runtime's scaled time and every sound stand still until it closes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/device/house_ad_banner.h"
#include "platform/device/house_ad_settings.h"
#include "platform/device/house_ad_slot.h"
#include "platform/store/random.h"

namespace ape {

class AdNetworkU;
class AdNetworkI;
class AdNetworkL;
class HouseAdOverlay;
class HouseNetworkU;
class HouseNetworkI;
class HouseNetworkL;

class HouseAds : public Behaviour {
 public:
  // Creates the persistent "HouseAds" object carrying the networks.
  static HouseAds& create(const HouseAdSettings& settings);

  explicit HouseAds(const HouseAdSettings& settings = {});
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  AdNetworkU& networkU();
  AdNetworkI& networkI();
  AdNetworkL& networkL();
  HouseNetworkU& houseNetworkU() { return *u_; }
  HouseNetworkI& houseNetworkI() { return *i_; }
  HouseNetworkL& houseNetworkL() { return *l_; }
  const HouseAdSettings& settings() const { return settings_; }

  // The overlay or banner on screen, if any.
  HouseAdOverlay* overlay() const;
  HouseAdBanner* banner() const { return banner_.get(); }

  // --- used by the networks -----------------------------------------------------------
  // Real seconds since the runtime started.
  double now() const;
  // Starts a load of `slot`, deciding now whether it will fill.
  void request(HouseAdSlot& slot);
  // Runs `call` from Update once `delaySeconds` of real time have passed.
  void post(double delaySeconds, std::function<void()> call);
  // Whether an interstitial may show now (the frequency caps above).
  bool interstitialAllowed() const;
  // Puts up a full-screen overlay; false when one is already up (or, for an interstitial,
  // while the caps hold).
  bool showInterstitial(std::function<void()> onClosed);
  bool showRewarded(std::function<void(bool watchedToEnd)> onEnd);
  // Puts up the banner strip (replacing one already up) or moves it.
  void showBanner(HouseAdBanner::Edge edge);
  void moveBanner(HouseAdBanner::Edge edge);

 private:
  struct Posted {
    double due = 0;
    std::uint64_t seq = 0;
    std::function<void()> call;
  };

  HouseAdSettings settings_;
  Random random_;
  std::unique_ptr<HouseNetworkU> u_;
  std::unique_ptr<HouseNetworkI> i_;
  std::unique_ptr<HouseNetworkL> l_;
  std::vector<Posted> posted_;
  std::uint64_t postSeq_ = 0;
  // Pauses the game under a full-screen advert, or resumes it.
  void cover(bool covered);

  Ref<HouseAdOverlay> overlay_;
  Ref<HouseAdBanner> banner_;
  bool firstSession_ = false;
  double lastInterstitialEnd_ = -1;  // real seconds; below 0: none yet this run
  bool covering_ = false;
};

}  // namespace ape
