/*
 * Shows a full-screen advert and reports once how it ended. Creation attaches the component and
 * then builds its canvas, label, progress bar and close button. Each update lowers the remaining
 * time and redraws; at zero a rewarded advert ends itself, while an interstitial reveals its
 * button and waits for a press. Both ways of ending meet in one function, which destroys the
 * objects and calls the handler.
 */
#include "platform/device/house_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/device/house_ad_banner.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ape {

HouseAdOverlay& HouseAdOverlay::create(Kind kind, float countdownSeconds, EndHandler onEnd) {
  GameObject* root =
      GameObject::create(kind == Kind::Interstitial ? "HouseAd.Interstitial" : "HouseAd.Rewarded");
  dontDestroyOnLoad(root);
  auto& overlay = root->addComponent<HouseAdOverlay>(kind, countdownSeconds, std::move(onEnd));
  overlay.build();
  return overlay;
}

// A negative countdown becomes 0. duration_ is declared before remaining_, so it is already set
// when remaining_ copies it.
HouseAdOverlay::HouseAdOverlay(Kind kind, float countdownSeconds, EndHandler onEnd)
    : kind_(kind),
      duration_(std::max(0.0f, countdownSeconds)),
      remaining_(duration_),
      onEnd_(std::move(onEnd)) {}

void HouseAdOverlay::build() {
  GameObject& root = gameObject();
  // A canvas of its own over everything, covering the whole screen; the backdrop also
  // keeps presses from reaching the game below.
  root.addComponent<Canvas>().sortingOrder = HouseAdBanner::kSortingOrder + 1;
  root.addComponent<RectTransform>().stretch();
  auto& backdrop = root.addComponent<Image>();
  backdrop.color = Color{0.05f, 0.05f, 0.08f, 0.92f};
  backdrop.sprite = "house_ad";

  auto& label = root.addComponent<Text>();
  label.fontSize = 64;
  label_ = &label;

  GameObject* bar = GameObject::create("Progress", &root);
  bar->addComponent<RectTransform>(Vec2{1200, 24}, Vec2{0.5f, 0});
  bar->transform().setLocalPosition({0, 140, 0});
  auto& progress = bar->addComponent<Image>();
  progress.color = Color::yellow();
  progress.fillMethod = Image::FillMethod::Horizontal;
  progress_ = &progress;

  GameObject* closeObject = GameObject::create("CloseButton", &root);
  closeObject->addComponent<RectTransform>(Vec2{120, 120}, Vec2{1, 1});
  closeObject->transform().setLocalPosition({-100, -100, 0});
  closeObject->addComponent<Image>().color = Color{1, 1, 1, 0.25f};
  auto& button = closeObject->addComponent<Button>();
  closeObject->addComponent<Text>().text = "X";
  // The listener holds a Ref and tests it, so a press does not call into an overlay that has gone.
  Ref<HouseAdOverlay> self(this);
  button.onClick.addListener([self] {
    if (self) self->close();
  });
  closeButton_ = &button;
  // An interstitial offers its close button only once the countdown has run out.
  if (kind_ == Kind::Interstitial && duration_ > 0) closeObject->setActive(false);
  // Fills in the label and bar now, so they are right before the first Update.
  refresh();
}

Button* HouseAdOverlay::closeButton() const {
  return closeButton_.get();
}

void HouseAdOverlay::Update() {
  if (ended_) return;
  // Clamping makes the countdown stop at exactly 0, which keeps the label and the fill amount in
  // range.
  remaining_ = std::max(0.0f, remaining_ - Time::unscaledDeltaTime());
  refresh();
  if (remaining_ > 0) return;
  if (kind_ == Kind::Rewarded) {
    end(true);
  } else if (Button* button = closeButton_.get(); button && !button->gameObject().activeSelf()) {
    button->gameObject().setActive(true);
  }
}

void HouseAdOverlay::close() {
  if (ended_) return;
  if (kind_ == Kind::Interstitial && remaining_ > 0) return;
  // A rewarded advert closed with 3 seconds left reports false.
  end(remaining_ <= 0);
}

void HouseAdOverlay::refresh() {
  // Rounding up shows 5 for 4.2 seconds and 1 for 0.1, so 0 appears only when the time is up.
  int shown = static_cast<int>(std::ceil(remaining_));
  if (Text* label = label_.get()) {
    label->text = kind_ == Kind::Rewarded ? "Reward in " + std::to_string(shown)
                  : shown > 0             ? "Ad closes in " + std::to_string(shown)
                                          : "Ad";
  }
  if (Image* progress = progress_.get()) {
    // With 4 of 5 seconds left the bar is 0.2 full. A zero duration shows a full bar instead of
    // dividing by zero.
    progress->setFillAmount(duration_ > 0 ? 1.0f - remaining_ / duration_ : 1.0f);
  }
}

void HouseAdOverlay::end(bool watchedToEnd) {
  // Set first, so a later Update or close does nothing and the handler cannot run twice.
  ended_ = true;
  // Moved to a local so the final call does not depend on this object after destroy. Calling it
  // last lets the handler run with the overlay already ended.
  EndHandler handler = std::move(onEnd_);
  onEnd_ = nullptr;
  destroy(&gameObject());
  if (handler) handler(watchedToEnd);
}

}  // namespace ape
