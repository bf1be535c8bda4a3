/*
 * Fills and shows a single yes/no dialog. Each named question goes through canned to
 * SetPopUpDetails, which drops the old button handlers, writes the texts, attaches the new actions
 * and then shows the panel. A button given no action hides the dialog, while a given action
 * replaces that hiding. The object is reached through instance, which Start claims for the first
 * one to run.
 */
#include "menu/main_menu_pop_up.h"

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace ape {
namespace {

void setLabel(Button* button, std::string_view text) {
  if (button == nullptr) return;
  if (auto* label = button->gameObject().getComponentInChildren<Text>(true))
    label->text = std::string(text);
}

}  // namespace

void MainMenuPopUp::openPage(std::string_view what, const std::string& url) {
  if (url.empty()) {
    Log::warn("no address is set for the ", what, " page; nothing opened");
    return;
  }
  Device::openURL(url);
}

void MainMenuPopUp::Start() {
  if (Dialog && Dialog->activeSelf()) Dialog->setActive(false);
  // A second copy removes only its own component and attaches no handlers, so the first instance
  // stays in charge.
  if (instance && instance.get() != this) {
    destroy(this);
    return;
  }
  instance = this;
  // The handlers test self before use, since a button may outlive this object.
  Ref<MainMenuPopUp> self(this);
  auto hide = [self] {
    if (self) self->hideDialog();
  };
  if (positiveButton) positiveButton->onClick.addListener(hide);
  if (negativeButton) negativeButton->onClick.addListener(hide);
}

void MainMenuPopUp::hideDialog() {
  if (Dialog) Dialog->setActive(false);
}

// Leaves the yes button doing nothing until a handler is added; the no button keeps its own.
void MainMenuPopUp::ResetPopup() {
  if (positiveButton) positiveButton->onClick.removeAllListeners();
}

void MainMenuPopUp::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                    std::string_view positiveButtonText,
                                    std::string_view negativeButtonText,
                                    std::string_view instruction, Callback positiveCall,
                                    Callback negativeCall) {
  ResetPopup();
  // The no button is cleared too, so the callback of an earlier dialog cannot run again.
  if (negativeButton) negativeButton->onClick.removeAllListeners();
  gameObject().setName(std::string(popUpName));
  if (headingText) headingText->text = std::string(heading);
  if (instructionText) instructionText->text = std::string(instruction);
  setLabel(positiveButton.get(), positiveButtonText);
  setLabel(negativeButton.get(), negativeButtonText);
  Ref<MainMenuPopUp> self(this);
  if (positiveButton) {
    if (positiveCall) {
      positiveButton->onClick.addListener(std::move(positiveCall));
    } else {
      positiveButton->onClick.addListener([self] {
        if (self) self->PositiveButtonCallBack();
      });
    }
  }
  if (negativeButton) {
    if (negativeCall) {
      negativeButton->onClick.addListener(std::move(negativeCall));
    } else {
      negativeButton->onClick.addListener([self] {
        if (self) self->NegativeButtonCallBack();
      });
    }
  }
  // Shown last, so the panel appears with its new texts and actions in place.
  if (Dialog) Dialog->setActive(true);
}

void MainMenuPopUp::PositiveButtonCallBack() {
  hideDialog();
}

void MainMenuPopUp::NegativeButtonCallBack() {
  hideDialog();
}

void MainMenuPopUp::canned(std::string_view heading, std::string_view instruction,
                           Callback positiveCall) {
  // The heading also becomes the object's name, so WatchVideo and FreeGrenades both name it "Watch
  // Ad". The null last argument makes the no button hide the dialog.
  SetPopUpDetails(heading, heading, "Yes", "No", instruction, std::move(positiveCall), nullptr);
}

void MainMenuPopUp::PrivcyPolicy() {
  // The address is copied when the dialog opens, so the action does not need this object and a
  // later change to the field does not reach it.
  std::string url = privacyPolicyUrl;
  canned("Privacy Policy", "Do you want to review our Privcy Policy ?",
         [url] { openPage("privacy policy", url); });
}

// The caller's action takes the place of opening the page; an empty one makes the yes button just
// close the dialog.
void MainMenuPopUp::PrivcyPolicy(Callback positiveCall) {
  canned("Privacy Policy", "Do you want to review our Privacy Policy ?", std::move(positiveCall));
}

void MainMenuPopUp::MoreGames() {
  std::string url = moreGamesUrl;
  canned("More Games", "Do you want to try more games from our store ?",
         [url] { openPage("more games", url); });
}

void MainMenuPopUp::MoreGames(Callback positiveCall) {
  canned("More Games", "Do you want to try more games from our store ?", std::move(positiveCall));
}

void MainMenuPopUp::Rateus() {
  std::string url = appStoreUrl;
  canned("Rate Us", " Share your valuable feedback with us ?", [url] { openPage("store", url); });
}

void MainMenuPopUp::Rateus(Callback positiveCall) {
  canned("Rate Us", " Share your valuable feedback with us ?", std::move(positiveCall));
}

// Quitting is left to the caller's action; nothing here ends the program.
void MainMenuPopUp::Exit(Callback positiveCall) {
  canned("Exit", " Sure! you want to quit ?", std::move(positiveCall));
}

void MainMenuPopUp::WatchVideo(Callback positiveCall) {
  canned("Watch Ad", "Watch ad to get extra cash to Unlock all levels and characters ?",
         std::move(positiveCall));
}

void MainMenuPopUp::DoubleReward(Callback positiveCall) {
  canned("Double Reward", "You want to watch ad to double your reward ?", std::move(positiveCall));
}

void MainMenuPopUp::FreeGrenades(Callback positiveCall) {
  canned("Watch Ad", "You want to watch ad to get free Grenades ?", std::move(positiveCall));
}

}  // namespace ape
