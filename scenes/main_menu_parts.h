#pragma once
// What the main menu's screen builders share while the "MainMenu" scene is built: the scene
// record they fill in, the menu canvas, the home screen, the menu texts, the vehicles and the
// showroom. Each screen has its own file and builder (see docs/architecture.md, "Where is
// each screen").

#include <vector>

#include "platform/core/game_object.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu_texts.h"
#include "scenes/showroom.h"
#include "scenes/vehicle_data.h"

namespace ape {

class RateUS_Popup;

struct MainMenuParts {
  MainMenuScene scene;
  GameObject* canvas = nullptr;
  GameObject* home = nullptr;  // the title, the mode panel and the bottom bar
  MenuTexts texts;
  std::vector<VehicleData> vehicles;
  Showroom room;
};

// The home screen: the cash and score counters, the title and the mission modes
// (scenes/main_menu_home.cpp).
void buildMenuCounters(MainMenuParts& m);
void buildModePanel(MainMenuParts& m);
// The bar along the bottom of the home screen: Settings, Store, Rate Us, More Games,
// Privacy and Exit (after the dialogs it opens).
void buildBottomBar(MainMenuParts& m);
// The level grid of the chosen mode with the description and Play
// (scenes/level_selection_panel.cpp).
void buildLevelSelectionPanel(MainMenuParts& m);
// The garage with its stats cards, sticker choice, buy and continue, and the purchase
// confirmation (scenes/garage_panel.cpp).
void buildGaragePanel(MainMenuParts& m);
// The store pop-up; `destroyOnBack` for the menu's own, not for the purchase dialog's
// (scenes/store_panel.cpp).
GameObject* buildStorePanel(MainMenuParts& m, const std::string& name, bool destroyOnBack);
// The yes/no question the menu asks (rate, more games, privacy) (scenes/menu_dialog_panel.cpp).
void buildMenuDialog(MainMenuParts& m);
// More Games (scenes/more_games_panel.cpp).
void buildMoreGamesPanel(MainMenuParts& m);
// The quit confirmation (scenes/quit_panel.cpp).
void buildQuitPanel(MainMenuParts& m);
// The loading panel between the garage and the level (scenes/loading_panel.cpp).
void buildLoadingPanel(MainMenuParts& m);
// The rate prompt, on a canvas of its own that outlives the menu (scenes/rate_us_panel.cpp).
RateUS_Popup& buildRateUsPanel(const MenuTexts& texts);

}  // namespace ape
