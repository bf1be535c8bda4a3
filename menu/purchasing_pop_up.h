#pragma once
// PurchasingPopUp: the confirmation dialog of a purchase. Each time it is shown it lays
// itself out as a yes/no confirmation when the player can pay, or as a warning with only
// a back button when not.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class PurchasingPopUp : public Behaviour {
 public:
  static constexpr const char* kConfirmMsg = "Are You Sure? \n You want to buy this?";
  static constexpr const char* kWarningMsg = "Not Enough Cash To Buy This \n Go To Store";

  bool isPurchase = false;      // the player can afford the purchase
  bool PurchasingType = false;  // the purchase is a vehicle
  Ref<Text> msg;
  Ref<Text> title;
  Ref<GameObject> noBtn;
  Ref<GameObject> yesBtn;
  Ref<GameObject> backBtn;
  Ref<GameObject> storePop;  // the store pop-up to open

  void OnEnable() override { Layout(); }

  // Buttons and texts for the current isPurchase.
  void Layout();
  void YesBtnClicked();
  void NoBtnClicked();
  void BackBtnClicked();
  void StoreBtnClicked();
};

}  // namespace ape
