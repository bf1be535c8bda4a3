#pragma once
// HouseAdOverlay: a full-screen house advert, built from engine UI objects that survive
// scene loads.
//
//   Interstitial  the close button appears when the countdown runs out; closing ends it.
//   Rewarded      the close button is there from the start; when the countdown runs out
//                 the video counts as watched and the overlay closes by itself; closing
//                 earlier skips it.
//
// The countdown runs on unscaled time: the game stops its time while panels are up,
// and an advert must still end.

#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class Button;
class Image;
class Text;

class HouseAdOverlay : public Behaviour {
 public:
  enum class Kind { Interstitial, Rewarded };
  // Called once when the overlay ends: true when a rewarded video was watched to the
  // end (always true for an interstitial, which cannot be closed early).
  using EndHandler = std::function<void(bool watchedToEnd)>;

  // Creates the overlay objects ("HouseAd.Interstitial" / "HouseAd.Rewarded" with a
  // "CloseButton" child), marked to survive scene loads.
  static HouseAdOverlay& create(Kind kind, float countdownSeconds, EndHandler onEnd);

  HouseAdOverlay(Kind kind, float countdownSeconds, EndHandler onEnd);
  HouseAdOverlay(const HouseAdOverlay&) = delete;
  HouseAdOverlay& operator=(const HouseAdOverlay&) = delete;

  void Update() override;

  // The close button's action.
  void close();

  Kind kind() const { return kind_; }
  float remainingSeconds() const { return remaining_; }
  Button* closeButton() const;

 private:
  void build();
  void refresh();
  void end(bool watchedToEnd);

  Kind kind_;
  float duration_;
  float remaining_;
  EndHandler onEnd_;
  bool ended_ = false;
  Ref<Button> closeButton_;
  Ref<Text> label_;
  Ref<Image> progress_;
};

}  // namespace ape
