#pragma once
// AdNetworkU: the placement-based ad network. Content is asked for by placement name
// ("rewardedVideo", "video", or the default placement ""), fetched as a content object
// and shown with a finish callback; banners are loaded for a placement id.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ape {

class AdNetworkU {
 public:
  // How a shown piece of content ended. Finished is the only success.
  enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
  // The state of a banner placement.
  enum class PlacementState { Unknown = 0, Disabled = 1, Waiting = 2, Ready = 3, NoFill = 4 };
  // Where a banner sits on the screen.
  enum class BannerAnchor {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5,
    Center = 6
  };

  // A fetched piece of placement content. Showing it calls `onFinish` once, later, on
  // the main thread.
  class Content {
   public:
    virtual ~Content() = default;
    virtual void show(std::function<void(ShowResult)> onFinish) = 0;
  };

  virtual ~AdNetworkU() = default;

  // Starts both the advertising and the placement-content services.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  // Whether the placement has content ready to show; "" is the default placement.
  virtual bool isReady(std::string_view placement) const = 0;
  // The placement's content; empty when the network has none to give.
  virtual std::shared_ptr<Content> getContent(std::string_view placement) = 0;

  virtual void loadBanner(const std::string& placementId) = 0;
  virtual bool isBannerLoaded() const = 0;
  virtual PlacementState placementState(const std::string& placementId) const = 0;
  virtual void setBannerPosition(BannerAnchor anchor) = 0;
  virtual void showBanner(const std::string& placementId) = 0;
};

}  // namespace ape
