#pragma once
// The town of the gameplay scene, built from data/town.json (see scenes/town_data.h):
// roads with markings, zebra crossings, kerbs and pavements; blocks of buildings of
// several kinds; parks with fences and trees; street trees, lamps and parked cars; the
// depot, paint shop, car wash and lifter; the wall that closes the world; the navigation
// mesh (cached in the data folder), traffic on its street loops and walkers on its
// pavements. Static shapes are merged into one mesh per material; buildings, kerbs,
// fences, cars and the wall have static box colliders.

#include <filesystem>
#include <vector>

#include "platform/core/ref.h"
#include "scenes/town_data.h"

namespace ape {

class GameObject;
class LevelManager;

struct Town {
  GameObject* root = nullptr;
  std::vector<GameObject*> env;      // the foliage (park grass, tree crowns): mode material
  std::vector<GameObject*> envBase;  // the ground and the hills: mode material
  TownData data;
};

// Builds the town for mission mode `mode` (1 to 3; it picks the fog distances). Call it
// inside a build scope.
Town buildTown(const TownData& data, int mode);

// Gives the level manager the town's dressing lists (sky, light colour, desert fog, the
// environment and ground objects and their materials per mode) and puts a FallRecovery
// on each vehicle.
void dressTown(const Town& town, LevelManager& manager, const std::vector<Ref<GameObject>>& cars);

// The gameplay scene's one call: reads data/town.json (a fault is logged and a plain
// walled ground stands in), builds the town for the chosen mode and dresses the manager.
Town buildGamePlayTown(LevelManager& manager, const std::vector<Ref<GameObject>>& cars);

}  // namespace ape
