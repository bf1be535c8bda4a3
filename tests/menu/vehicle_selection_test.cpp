// The garage: first-time ownership flags, browsing, the lock display, buying through the
// confirmation dialog, and continuing to the loading panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/purchasing_pop_up.h"
#include "menu/store.h"
#include "menu/ui_controller.h"
#include "menu/vehicle_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/ui/button.h"
#include "shell/constants.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Garage builds a menu, five vehicles with a model, a stats panel and a lower lock each, and a
// purchase dialog, then steps one frame so that ownership is read from the Vehicle_ keys. Buying
// runs from the garage's buy handler to the dialog, whose yes handler takes the price, stores
// ownership and refreshes the display; going back then updates the menu's cash label. Keys that a
// test depends on must be set before build(), since the first-start flags are decided there. The
// store pop-up is tested last, with its back button in two different scenes.
struct Garage {
  VehicleSelection* garage = nullptr;
  PurchasingPopUp* dialog = nullptr;
  std::vector<GameObject*> models, stats, locks;
  GameObject *centerLock = nullptr, *buy = nullptr, *loading = nullptr, *ui = nullptr;
  Button* continueBtn = nullptr;
  Text* price = nullptr;
  UIController* menu = nullptr;
  Text* cashLabel = nullptr;

  void build(TestWorld& world, bool unlockDefault = false) {
    world.build([&] {
      GameObject* root = GameObject::create("Menu");
      menu = &root->addComponent<UIController>();
      cashLabel = &GameObject::create("Cash", root)->addComponent<Text>();
      menu->totalCash = cashLabel;
      ui = GameObject::create("VehicleSelection", root);
      garage = &ui->addComponent<VehicleSelection>();
      garage->vehicleSelection_UI = ui;
      garage->UnlockDefult = unlockDefault;
      // The three lists grow together, so one index means the same vehicle in each of them.
      for (int i = 0; i < 5; ++i) {
        models.push_back(GameObject::create("Model" + std::to_string(i), ui));
        stats.push_back(GameObject::create("Stats" + std::to_string(i), ui));
        locks.push_back(GameObject::create("Lock" + std::to_string(i), ui));
        garage->vehicleList.push_back(models.back());
        garage->StatsList.push_back(stats.back());
        garage->vehicle_LowerLockList.push_back(locks.back());
      }
      centerLock = GameObject::create("CenterLock", ui);
      buy = GameObject::create("Buy", ui);
      GameObject* cont = GameObject::create("Continue", ui);
      continueBtn = &cont->addComponent<Button>();
      price = &GameObject::create("Price", ui)->addComponent<Text>();
      // The loading panel hangs under the root and not under the garage's own object, so it can
      // stay visible when the garage hides itself.
      loading = GameObject::create("Loading", root);
      loading->setActive(false);
      garage->vehicle_CenterLock = centerLock;
      garage->buyBtn = buy;
      garage->continueBtn = cont;
      garage->vehicleBuy_txt = price;
      garage->loadingPanel = loading;
      GameObject* popUp = GameObject::create("Purchasing", root);
      dialog = &popUp->addComponent<PurchasingPopUp>();
      dialog->msg = &GameObject::create("Msg", popUp)->addComponent<Text>();
      dialog->title = &GameObject::create("Title", popUp)->addComponent<Text>();
      dialog->yesBtn = GameObject::create("Yes", popUp);
      dialog->noBtn = GameObject::create("No", popUp);
      dialog->backBtn = GameObject::create("Back", popUp);
      // The dialog is switched off once its fields are filled; the garage's buy handler brings it
      // up.
      popUp->setActive(false);
      garage->purchasingPopUp = popUp;
    });
    world.frame();
  }

  // Gives the index of the single active model, -1 when none is active and -2 when several are.
  // With models 1 and 3 active, shown becomes 1 and then -2, and further active models leave it at
  // -2.
  int shownModel() const {
    int shown = -1;
    for (std::size_t i = 0; i < models.size(); ++i) {
      if (models[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
};

// Deriving from Garage lets the tests use its fields and build() by bare name.
struct VehicleSelectionTest : ::testing::Test, Garage {
  TestWorld world;
};

TEST_F(VehicleSelectionTest, FirstStartOwnsVehicleZeroOnly) {
  build(world);
  // The fallback of -1 shows that flags are written for all five vehicles, with an explicit 0 for
  // those not owned.
  EXPECT_EQ(world.prefs().getInt("Vehicle_0", -1), 1);
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(world.prefs().getInt("Vehicle_" + std::to_string(i), -1), 0) << i;
  EXPECT_FALSE(centerLock->activeSelf());
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_TRUE(continueBtn->interactable);
  // The price is filled in even for an owned vehicle, although the buy button is hidden.
  EXPECT_EQ(price->text, "5000");
  EXPECT_FALSE(locks[0]->activeSelf());
  EXPECT_TRUE(locks[4]->activeSelf());
  EXPECT_EQ(shownModel(), 0);
  EXPECT_TRUE(stats[0]->activeSelf());
  EXPECT_FALSE(stats[1]->activeSelf());
}

TEST_F(VehicleSelectionTest, ExistingFlagsAreNeverRewritten) {
  world.prefs().setInt("Vehicle_0", 1);
  world.prefs().setInt("Vehicle_3", 1);
  build(world);
  EXPECT_EQ(world.prefs().getInt("Vehicle_3"), 1);
  // Once flags exist, the first-start pass is skipped as a whole: the missing key for vehicle 1 is
  // not filled in with 0.
  EXPECT_FALSE(world.prefs().hasKey("Vehicle_1"));
  EXPECT_FALSE(locks[3]->activeSelf());
}

TEST_F(VehicleSelectionTest, ArrowsWrapAndEveryShownVehicleIsSavedAsSelected) {
  build(world);
  // Left from 0 wraps to 4, the last index, and Right from 4 wraps back to 0.
  garage->ArrowBtnClicked("Left");
  EXPECT_EQ(garage->Counter, 4);
  EXPECT_EQ(shownModel(), 4);
  EXPECT_EQ(world.prefs().getInt("SelectedVehicle"), 4) << "saved even though it is locked";
  EXPECT_TRUE(centerLock->activeSelf());
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_FALSE(continueBtn->interactable);
  EXPECT_EQ(price->text, "10000");
  // press() reports false because the button is not interactable, so the handler cannot be reached
  // by a click.
  EXPECT_FALSE(continueBtn->press()) << "the level cannot start with a locked vehicle";
  garage->ArrowBtnClicked("Right");
  EXPECT_EQ(garage->Counter, 0);
  garage->DirectVehicleShow(2);
  EXPECT_EQ(world.prefs().getInt("SelectedVehicle"), 2);
  EXPECT_TRUE(stats[2]->activeSelf());
}

TEST_F(VehicleSelectionTest, BuyingNeedsTheWholePrice) {
  struct Case {
    int cash;
    bool allowed;
    int cashAfter;
  };
  // Vehicle 1 costs 6000. Exactly 6000 leaves 0, 5999 is one short and stays untouched, and 9000
  // leaves 3000.
  for (Case c : {Case{6000, true, 0}, Case{5999, false, 5999}, Case{9000, true, 3000}}) {
    SCOPED_TRACE(c.cash);
    // Each case has its own world and garage; in a shared store the purchase at 6000 would leave
    // vehicle 1 owned for the 9000 case.
    TestWorld w;
    Garage g;
    // Stored before the build, so the garage and the menu start with this amount.
    w.prefs().setInt("TotalCash", c.cash);
    g.build(w);
    g.garage->DirectVehicleShow(1);
    g.garage->vehicleBuyBtnClicked();
    ASSERT_TRUE(g.dialog->gameObject().activeSelf());
    // Yes and No appear together when the cash is enough; otherwise Back stands alone as the way
    // out.
    EXPECT_EQ(g.dialog->yesBtn->activeSelf(), c.allowed);
    EXPECT_EQ(g.dialog->noBtn->activeSelf(), c.allowed);
    EXPECT_EQ(g.dialog->backBtn->activeSelf(), !c.allowed);
    EXPECT_EQ(g.dialog->title->text, c.allowed ? "Confirmation" : "Warning");
    EXPECT_EQ(g.dialog->msg->text, c.allowed ? "Are You Sure? \n You want to buy this?"
                                             : "Not Enough Cash To Buy This \n Go To Store");
    if (c.allowed) {
      g.dialog->YesBtnClicked();
    } else {
      g.dialog->BackBtnClicked();
    }
    EXPECT_FALSE(g.dialog->gameObject().activeSelf());
    EXPECT_EQ(Constants::GetTotalCash(), c.cashAfter);
    EXPECT_EQ(w.prefs().getInt("Vehicle_1"), c.allowed ? 1 : 0);
    // No vehicle is selected again after the purchase, so the dialog itself must have caused the
    // continue button and the lock to be refreshed.
    EXPECT_EQ(g.continueBtn->interactable, c.allowed);
    EXPECT_EQ(g.locks[1]->activeSelf(), !c.allowed);
    // The menu's label was filled before the purchase; leaving the garage is what brings it up to
    // date.
    g.garage->BackBtnClicked();
    EXPECT_EQ(g.cashLabel->text, std::to_string(c.cashAfter)) << "the menu shows the new cash";
    EXPECT_FALSE(g.ui->activeSelf());
  }
}

TEST_F(VehicleSelectionTest, UnlockDefaultOwnsForTheDisplayButTheStripKeepsItsLocks) {
  build(world, true);
  // The two lock displays decide separately: the centre lock and the continue button follow
  // UnlockDefult, while the lower lock stays on because vehicle 3 was not bought.
  garage->DirectVehicleShow(3);
  EXPECT_FALSE(centerLock->activeSelf());
  EXPECT_TRUE(continueBtn->interactable);
  EXPECT_TRUE(locks[3]->activeSelf());
}

TEST_F(VehicleSelectionTest, ContinueShowsTheLoadingPanel) {
  build(world);
  // Vehicle 0 is shown and owned after the build, so continuing is allowed without browsing first.
  garage->ContinueBtnClicked();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(ui->activeSelf());
}

TEST(StoreTest, BackDestroysTheMenuCopyAndHidesElsewhere) {
  TestWorld world;
  UIController* menu = nullptr;
  GameObject* storeTemplate = nullptr;
  Scenes::add("MainMenu", [&] {
    GameObject* root = GameObject::create("Menu");
    menu = &root->addComponent<UIController>();
    storeTemplate = GameObject::create("StoreTemplate");
    storeTemplate->addComponent<Store>();
    storeTemplate->setActive(false);
    menu->storeUI = storeTemplate;
  });
  world.runtime().loadNow("MainMenu");
  world.frame();
  // Calls PopUpShow directly, which needs no ad facade, unlike the store button.
  menu->PopUpShow(*storeTemplate);
  ASSERT_TRUE(menu->PopUpObj);
  Store* store = menu->PopUpObj->getComponent<Store>();
  // The copy is parented to the menu object although the template stands at the top level.
  EXPECT_EQ(&menu->PopUpObj->transform().parent()->gameObject(), &menu->gameObject());
  store->BackBtnClicked();
  world.frame();
  EXPECT_FALSE(menu->PopUpObj) << "the copy is gone, so the menu can open a new one";

  GameObject* inLevel = nullptr;
  Scenes::add("GamePlay", [&] {
    inLevel = GameObject::create("InLevelStore");
    inLevel->addComponent<Store>();
  });
  // This load replaces the menu scene, so menu and storeTemplate must not be used from here on.
  world.runtime().loadNow("GamePlay");
  world.frame();
  // A Ref tests false once its object is destroyed, which a raw pointer cannot show.
  Ref<GameObject> kept = inLevel;
  inLevel->getComponent<Store>()->BackBtnClicked();
  // Gives a pending destruction the chance to happen, so that finding the object afterwards means
  // it was really kept.
  world.frame();
  ASSERT_TRUE(kept) << "outside the menu it is only hidden";
  EXPECT_FALSE(kept->activeSelf());
}

}  // namespace
}  // namespace ape::test
