#pragma once
// VehicleSelection: the garage panel. The player browses the vehicles, sees which are
// owned, buys one with cash through the confirmation dialog and continues to the loading
// panel with the vehicle shown, whose index is saved as the selected vehicle.

#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;

class VehicleSelection : public Behaviour {
 public:
  std::vector<Ref<GameObject>> vehicleList;            // one display model per vehicle
  int Counter = 0;                                     // index of the shown vehicle
  Ref<SoundController> soundController;                // found at creation
  Ref<GameObject> loadingPanel;                        // the loading panel
  Ref<GameObject> vehicleSelection_UI;                 // this panel's interface
  Ref<GameObject> MsgPopUp;                            // a message pop-up of the panel
  Ref<GameObject> carsPanel;                           // the vehicle strip
  Ref<GameObject> mainCam;                             // the menu's main camera
  std::vector<Ref<GameObject>> vehicle_LowerLockList;  // lock mark per vehicle on the strip
  Ref<GameObject> vehicle_CenterLock;                  // large lock over the shown vehicle
  Ref<GameObject> buyBtn;
  Ref<GameObject> priceBox;                // the price beside Buy, shown with it
  Ref<GameObject> continueBtn;             // has a button component
  Ref<Text> vehicleBuy_txt;                // price of the shown vehicle
  std::vector<Ref<GameObject>> StatsList;  // statistics card per vehicle
  std::vector<int> vehiclePriceList{5000, 6000, 7000, 8000, 10000};
  Ref<GameObject> purchasingPopUp;  // the confirmation dialog, with a PurchasingPopUp
  bool UnlockDefult = false;        // every vehicle counts as owned for the display

  void Awake() override;
  void Start() override;

  void ArrowBtnClicked(std::string_view arrowName);
  void DirectVehicleShow(int index);
  void vehicleBuyBtnClicked();
  // A press on Continue while the shown truck is not owned: a message says why.
  void ContinueRefused();
  void ContinueBtnClicked();
  void BackBtnClicked();
  void BackBtnPopUp();
  void WatchVideoGetEnergy() { buttonSound(); }
  void UnlimitedEnergyClicked() { buttonSound(); }

  // Marks the shown vehicle owned and pays its price.
  void PurchaseActiveVehicle();
  void SetSelectedVehicle(int index);

  void ShowVehicle();
  void CenterLock();
  void InitVehicleLock();
  void VehicleLowerLocksEnable();
  // Price of vehicle `index`; 0 (with a warning) outside the price list.
  int priceOf(int index) const;

 private:
  void buttonSound();
  bool owned(int index) const;
};

}  // namespace ape
