#pragma once
// LevelManager: turns on the level and the vehicle the player chose in the menu and
// dresses the gameplay scene for the mission mode (fog, sky, light, materials).

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skybox.h"

namespace ape {

class Level;

class LevelManager : public Behaviour {
 public:
  static inline Ref<LevelManager> instance;

  std::vector<Ref<GameObject>> CarsList;        // player vehicles, by saved "SelectedVehicle"
  std::vector<Ref<MeshRenderer>> CarsBodyList;  // body renderers of the vehicles
  std::vector<Ref<GameObject>> ArrowsList;      // guidance arrows, hidden in kidnapping levels
  // All levels: entries 0-9 are levels 1-10 of mode 1, 10-19 of mode 2, 20-29 of mode 3.
  std::vector<Ref<GameObject>> LevelList;
  Ref<Level> currlevel;               // the Level of the enabled level
  int thisLevel = 0;                  // number of the enabled level over all modes, 1 to 30
  int CarIndex = 0;                   // index of the enabled vehicle
  std::vector<MaterialRef> skyList;   // sky per mission mode, entry mode - 1
  std::vector<Color> lightColorList;  // sun colour per mission mode
  Ref<Skybox> mainCamSkybox;
  Ref<Light> directionalLight;
  Color fogDesertColor{0.87f, 0.75f, 0.55f, 1};  // fog of mission mode 2
  std::vector<Ref<GameObject>> env;              // objects whose renderer gets envMat[mode - 1]
  std::vector<Ref<GameObject>> envBase;          // ground objects, envBaseMat[mode - 1]
  std::vector<MaterialRef> envMat;
  std::vector<MaterialRef> envBaseMat;
  // Fog colour per mission mode (the town's dressing); empty: white, mode 2 fogDesertColor.
  std::vector<Color> fogColorList;

  void Awake() override;     // instance, then CarEnable, CheckLevelToEnable, ChangeSkyBox
  void OnEnable() override;  // Env_TexturesChanges
  void Start() override;     // hides the arrows in a kidnapping level

  void CarEnable();
  void CheckLevelToEnable();
  void ChangeSkyBox();
  void Env_TexturesChanges();

  // Entry of LevelList for a mode and level: (mode - 1) * 10 + level - 1.
  static int levelIndex(int mode, int level) { return (mode - 1) * 10 + level - 1; }
};

}  // namespace ape
