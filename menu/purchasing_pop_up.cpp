/*
 * Sets buttons and texts from isPurchase whenever the dialog is enabled; a confirmed vehicle
 * purchase is carried out by the garage, not here.
 */
#include "menu/purchasing_pop_up.h"

#include "menu/vehicle_selection.h"

namespace ape {

void PurchasingPopUp::Layout() {
  if (noBtn) noBtn->setActive(isPurchase);
  if (yesBtn) yesBtn->setActive(isPurchase);
  if (backBtn) backBtn->setActive(!isPurchase);
  if (msg) msg->text = isPurchase ? kConfirmMsg : kWarningMsg;
  if (title) title->text = isPurchase ? "Confirmation" : "Warning";
}

void PurchasingPopUp::YesBtnClicked() {
  // PurchasingType ties the yes button to the garage: while it is false, yes just closes the
  // dialog.
  if (PurchasingType) {
    if (auto* garage = findObjectOfType<VehicleSelection>()) garage->PurchaseActiveVehicle();
  }
  gameObject().setActive(false);
}

void PurchasingPopUp::NoBtnClicked() {
  gameObject().setActive(false);
}

void PurchasingPopUp::BackBtnClicked() {
  gameObject().setActive(false);
}

void PurchasingPopUp::StoreBtnClicked() {
  if (storePop) storePop->setActive(true);
}

}  // namespace ape
