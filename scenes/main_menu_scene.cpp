#include "scenes/main_menu_scene.h"

#include "menu/level_selection.h"
#include "menu/purchasing_pop_up.h"
#include "menu/rate_us_popup.h"
#include "menu/ui_controller.h"
#include "menu/vehicle_selection.h"
#include "platform/ui/button.h"
#include "scenes/economy_panels.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"

namespace ape {
namespace {

// The dialogs answer the player's own presses, so they sit over the economy's panels: the
// daily-bonus calendar opens by itself and must not hide the quit question. The screens that
// take the place of the home screen (the level grid, the garage with its purchase dialog and
// store) go over the calendar that opened on it. The yes/no question goes over More Games,
// whose Visit asks it.
void stackDialogs(GameObject* canvas) {
  for (const char* name : {"LevelSelection", "VehicleSelection", "PurchaseStore", "PurchasingPopUp",
                           "MoreGames", "MainMenuPopUp", "QuitPanel"}) {
    if (Transform* t = canvas->transform().find(name)) t->setAsLastSibling();
  }
}

// The menu flow between the screens: a mode opens level selection over the mode panel, play
// opens the garage with its close camera, back returns.
void wireFlow(MainMenuParts& m) {
  Ref<GameObject> levels(m.scene.levelPanel), garage(m.scene.vehiclePanel),
      mainCam(m.room.mainCamera);
  GameObject* play = m.scene.levelSelection->playBtn.get();
  play->getComponent<Button>()->onClick.addListener([levels, garage, mainCam] {
    if (levels) levels->setActive(false);
    if (garage) garage->setActive(true);
    if (mainCam) mainCam->setActive(false);
  });
}

}  // namespace

MainMenuScene buildMainMenuScene() {
  MainMenuParts m;
  m.texts = menuTexts();
  kit::wireSoundController();
  m.vehicles = showroomVehicles();
  m.room = buildShowroom(m.vehicles);

  m.canvas = kit::makeCanvas("MenuCanvas");
  m.scene.menu = &m.canvas->addComponent<UIController>();
  buildMenuCounters(m);
  buildModePanel(m);
  buildLevelSelectionPanel(m);
  buildGaragePanel(m);
  m.scene.menu->storeUI = buildStorePanel(m, "StorePopUp", true);
  m.scene.vehicleSelection->purchasingPopUp->getComponent<PurchasingPopUp>()->storePop =
      buildStorePanel(m, "PurchaseStore", false);
  buildMenuDialog(m);
  buildMoreGamesPanel(m);
  buildQuitPanel(m);
  buildBottomBar(m);
  // Options, energy, free cash, daily bonus and lucky levels (scenes/economy_panels).
  buildEconomyPanels(m.canvas, m.home);
  stackDialogs(m.canvas);
  buildLoadingPanel(m);
  RateUS_Popup& prompt = buildRateUsPanel(m.texts);
  if (Transform* calendar = m.canvas->transform().find("DailyBonus")) {
    prompt.waitWhileShown.emplace_back(&calendar->gameObject());
    m.scene.menu->calendar = &calendar->gameObject();
  }
  m.scene.menu->homeScreen = m.home;
  wireFlow(m);
  return m.scene;
}

}  // namespace ape
