#pragma once
// The "GamePlay" scene: every level of every mission mode built from data/levels (one
// file per level, see docs/level-format.md), every vehicle of data/vehicles.json, the
// ground, the driving camera and HUD, the in-level interface with its panels, the screen
// fader and the intro cut-scene. The level manager enables the chosen level and vehicle.
//
// buildLevelObject turns one entry of a level file into scene objects through a table of
// kinds (paintRing, lifterRing, oilRing, paintGate, washGate, dropOffCircle, targetMarker,
// greenRing, star, obstacle, finalDestination, finalDestinationLast, pickUpCamera,
// dropOffCamera, boardingSquad, leavingSquad, armyMan, civilian).

#include <filesystem>
#include <vector>

#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/core/ref.h"
#include "scenes/level_data.h"

namespace ape {

class Task_1;

struct GamePlayScene {
  Ref<LevelManager> levelManager;
  Ref<UIManager> uiManager;
  Ref<Task_1> intro;
  std::vector<Ref<GameObject>> cars;
  std::vector<Ref<GameObject>> levels;  // 30 entries: mode 1 levels 1-10, mode 2, mode 3
};

// Builds the scene from the level files of `levelFolder` (default: data/levels). Call it
// inside a build scope (a scene builder is in one).
GamePlayScene buildGamePlayScene(const std::filesystem::path& levelFolder = {});

// Builds one level object under `level` (with Level component `component`), through the
// table of kinds. Returns false for a kind the table does not know.
bool buildLevelObject(const LevelObjectData& data, GameObject* parent, Level& component);

}  // namespace ape
