#pragma once
// AdNetworkL: the preload-and-show ad network. It reports what happens as event strings
// ("LOADEDINTER", "REWARDAPPROVEDINFO|5", ...) sent to one registered handler on the
// main thread.

#include <functional>
#include <string>

namespace ape {

class AdNetworkL {
 public:
  // Banner coordinates: these special values mean "centred", "top edge", "bottom edge".
  static constexpr int kHorizontalCenter = -10000;
  static constexpr int kVerticalTop = -40000;
  static constexpr int kVerticalBottom = -50000;

  using EventHandler = std::function<void(const std::string&)>;

  virtual ~AdNetworkL() = default;

  virtual void setSdkKey(const std::string& sdkKey) = 0;
  virtual void initialize() = 0;
  // Where event strings go; an empty handler stops them.
  virtual void setEventHandler(EventHandler handler) = 0;

  virtual void preloadInterstitial() = 0;
  virtual bool hasInterstitial() const = 0;
  virtual void showInterstitial() = 0;

  virtual void preloadIncentivizedVideo() = 0;
  virtual bool hasIncentivizedVideo() const = 0;

  // Shows the banner; `listenerName` names the receiver of its events.
  virtual void showBanner(const std::string& listenerName) = 0;
  virtual void setBannerPosition(int x, int y) = 0;
};

}  // namespace ape
