/*
 * Runs the garage around one index, Counter. The arrows and direct picks change it and call
 * ShowVehicle, which swaps the model and statistics card, saves the index as the selection and
 * redraws the lock, price and buttons through CenterLock. Ownership lives in the saved store as
 * one number per vehicle, so both lock displays are redrawn from there after a purchase.
 * vehicleBuyBtnClicked prepares the dialog, and PurchaseActiveVehicle records the purchase of the
 * vehicle at Counter.
 */
#include "menu/vehicle_selection.h"

#include <string>

#include "ads/integration_manager.h"
#include "menu/purchasing_pop_up.h"
#include "menu/ui_controller.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

// Hides the whole list first, so an index outside it leaves nothing shown.
void showOnly(const std::vector<Ref<GameObject>>& list, int index) {
  for (const auto& o : list) {
    if (o) o->setActive(false);
  }
  if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)])
    list[static_cast<std::size_t>(index)]->setActive(true);
}

}  // namespace

void VehicleSelection::Awake() {
  ShowVehicle();
  soundController = findObjectOfType<SoundController>();
}

void VehicleSelection::Start() {
  InitVehicleLock();
  VehicleLowerLocksEnable();
  // On a first run Awake drew this lock before InitVehicleLock had stored vehicle 0 as owned, so
  // it is drawn again.
  CenterLock();
}

int VehicleSelection::priceOf(int index) const {
  if (index < 0 || index >= static_cast<int>(vehiclePriceList.size())) {
    Log::warn("VehicleSelection: no price for vehicle ", index, " (", vehiclePriceList.size(),
              " prices)");
    return 0;
  }
  return vehiclePriceList[static_cast<std::size_t>(index)];
}

bool VehicleSelection::owned(int index) const {
  return Prefs::current().getInt(PrefKeys::vehicle(index), 0) != 0;
}

void VehicleSelection::ShowVehicle() {
  showOnly(vehicleList, Counter);
  SetSelectedVehicle(Counter);
  showOnly(StatsList, Counter);
  CenterLock();
}

void VehicleSelection::CenterLock() {
  bool isOwned = owned(Counter) || UnlockDefult;
  if (vehicle_CenterLock) vehicle_CenterLock->setActive(!isOwned);
  if (buyBtn) buyBtn->setActive(!isOwned);
  if (priceBox) priceBox->setActive(!isOwned);
  if (continueBtn) {
    if (auto* b = continueBtn->getComponent<Button>()) b->setInteractable(isOwned);
  }
  if (vehicleBuy_txt) vehicleBuy_txt->text = std::to_string(priceOf(Counter));
}

void VehicleSelection::InitVehicleLock() {
  Prefs& prefs = Prefs::current();
  // The key of vehicle 0 marks the store as set up; without this return a later start would wipe
  // the purchases. With five lock marks the first run stores 1, 0, 0, 0, 0.
  if (prefs.hasKey(PrefKeys::vehicle(0))) return;
  for (std::size_t i = 0; i < vehicle_LowerLockList.size(); ++i)
    prefs.setInt(PrefKeys::vehicle(static_cast<int>(i)), i == 0 ? 1 : 0);
}

void VehicleSelection::VehicleLowerLocksEnable() {
  for (std::size_t i = 0; i < vehicle_LowerLockList.size(); ++i) {
    if (vehicle_LowerLockList[i]) vehicle_LowerLockList[i]->setActive(!owned(static_cast<int>(i)));
  }
}

void VehicleSelection::ArrowBtnClicked(std::string_view arrowName) {
  // With five models last is 4: Left from 0 gives 4, and Right from 4 gives 0.
  int last = static_cast<int>(vehicleList.size()) - 1;
  if (arrowName == "Left") {
    Counter = Counter <= 0 ? last : Counter - 1;
  } else {
    Counter = Counter >= last ? 0 : Counter + 1;
  }
  // An empty list makes last -1, which Left would leave in Counter.
  if (Counter < 0) Counter = 0;
  ShowVehicle();
  buttonSound();
}

void VehicleSelection::DirectVehicleShow(int index) {
  Counter = index;
  ShowVehicle();
  buttonSound();
}

void VehicleSelection::vehicleBuyBtnClicked() {
  if (!purchasingPopUp) return;
  int price = priceOf(Counter);
  int cash = Constants::GetTotalCash();
  auto* dialog = purchasingPopUp->getComponent<PurchasingPopUp>();
  if (dialog != nullptr) dialog->isPurchase = cash >= price;
  // A dialog that is already open is not shown anew, so it is laid out here; a closed one lays
  // itself out in OnEnable, which is why isPurchase is set before setActive.
  if (purchasingPopUp->activeSelf() && dialog != nullptr) dialog->Layout();
  purchasingPopUp->setActive(true);
  if (dialog != nullptr) dialog->PurchasingType = true;
}

// Counter must still be the vehicle the dialog asked about; the balance is compared in
// vehicleBuyBtnClicked, not here. For Counter 2 and the default prices the amount is 7000.
void VehicleSelection::PurchaseActiveVehicle() {
  Prefs::current().setInt(PrefKeys::vehicle(Counter), 1);
  Constants::ConsumeTotalCash(priceOf(Counter));
  CenterLock();
  VehicleLowerLocksEnable();
}

void VehicleSelection::SetSelectedVehicle(int index) {
  Prefs::current().setInt(PrefKeys::selectedVehicle, index);
}

void VehicleSelection::ContinueRefused() {
  if (!MsgPopUp) return;
  MsgPopUp->setActive(true);
  if (auto* text = MsgPopUp->getComponentInChildren<Text>()) {
    text->text = "Buy this truck to drive it,\nor choose one you own";
  }
}

void VehicleSelection::ContinueBtnClicked() {
  buttonSound();
  if (loadingPanel) loadingPanel->setActive(true);
  if (vehicleSelection_UI) vehicleSelection_UI->setActive(false);
  if (IntegrationManager::Instance)
    IntegrationManager::Instance->GameEvent(EventName::OnLoading, 0);
}

void VehicleSelection::BackBtnClicked() {
  buttonSound();
  if (vehicleSelection_UI) vehicleSelection_UI->setActive(false);
  if (mainCam) mainCam->setActive(true);
  if (auto* menu = findObjectOfType<UIController>()) menu->UpdateTotalCashUI();
}

void VehicleSelection::BackBtnPopUp() {
  buttonSound();
  if (MsgPopUp) MsgPopUp->setActive(false);
  if (carsPanel) carsPanel->setActive(true);
}

void VehicleSelection::buttonSound() {
  if (soundController) soundController->ButtonSoundPlay();
}

}  // namespace ape
