#pragma once
// MainMenuPopUp: the menu's one yes/no dialog, with its canned dialogs (privacy policy,
// more games, rate us, exit and the rewarded-video offers). On a canned dialog the no
// button hides the dialog and the yes button runs the action, leaving the dialog up.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ape {

class MainMenuPopUp : public Behaviour {
 public:
  using Callback = std::function<void()>;

  // The one dialog of the menu scene.
  static inline Ref<MainMenuPopUp> instance;

  Ref<Text> headingText;
  Ref<Text> instructionText;
  Ref<Button> positiveButton;  // with a text label inside
  Ref<Button> negativeButton;  // with a text label inside
  Ref<GameObject> Dialog;      // the panel shown and hidden

  // External pages, settings of the scene (data/menu.json). An empty address opens nothing.
  std::string privacyPolicyUrl;
  std::string moreGamesUrl;
  std::string appStoreUrl;  // the app's own store page

  void Start() override;

  void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                       std::string_view positiveButtonText, std::string_view negativeButtonText,
                       std::string_view instruction, Callback positiveCall, Callback negativeCall);
  // Removes every handler of the positive button.
  void ResetPopup();
  void PositiveButtonCallBack();
  void NegativeButtonCallBack();

  void PrivcyPolicy();
  void PrivcyPolicy(Callback positiveCall);
  void MoreGames();
  void MoreGames(Callback positiveCall);
  void Rateus();
  void Rateus(Callback positiveCall);
  void Exit(Callback positiveCall);
  void WatchVideo(Callback positiveCall);
  void DoubleReward(Callback positiveCall);
  void FreeGrenades(Callback positiveCall);

  // Opens an external page; an empty address is logged and nothing opens.
  static void openPage(std::string_view what, const std::string& url);

 private:
  void canned(std::string_view heading, std::string_view instruction, Callback positiveCall);
  void hideDialog();
};

}  // namespace ape
