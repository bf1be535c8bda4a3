#pragma once
// The "MainMenu" scene: the menu over a lit showroom of the vehicles. Mission modes lead
// to level selection, the play button to the garage, its continue button to the loading
// panel, which loads "GamePlay". Settings, store, rate-us, more-games, privacy and exit
// buttons run along the bottom; the dialogs lie hidden until asked for.

#include <vector>

#include "platform/core/game_object.h"

namespace ape {

class LevelSelection;
class Loading;
class MainMenuPopUp;
class UIController;
class VehicleSelection;

struct MainMenuScene {
  UIController* menu = nullptr;
  LevelSelection* levelSelection = nullptr;
  VehicleSelection* vehicleSelection = nullptr;
  Loading* loading = nullptr;
  MainMenuPopUp* dialog = nullptr;
  GameObject* modePanel = nullptr;
  GameObject* levelPanel = nullptr;
  GameObject* vehiclePanel = nullptr;
  GameObject* loadingPanel = nullptr;
};

// Call inside a build scope (a scene builder is in one).
MainMenuScene buildMainMenuScene();

}  // namespace ape
