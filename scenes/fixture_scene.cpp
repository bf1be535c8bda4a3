#include "scenes/fixture_scene.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skybox.h"

namespace ape {
namespace {

GameObject* hidden(const std::string& name, GameObject* parent) {
  GameObject* o = GameObject::create(name, parent);
  o->setActive(false);
  return o;
}

}  // namespace

FixtureScene buildFixtureScene(const FixtureSceneOptions& options) {
  FixtureScene scene;

  GameObject* camera = GameObject::create("Main Camera");
  Skybox& sky = camera->addComponent<Skybox>();
  GameObject* sunObject = GameObject::create("Directional Light");
  Light& sun = sunObject->addComponent<Light>();
  GameObject* ground = GameObject::create("Ground");
  ground->addComponent<MeshRenderer>();
  GameObject* building = GameObject::create("Building");
  building->addComponent<MeshRenderer>();

  // The interface root.
  GameObject* canvas = GameObject::create("Canvas");
  GameObject* timeLabel = GameObject::create("TimeText", canvas);
  scene.timeText = &timeLabel->addComponent<Text>();
  scene.timeOutImg = hidden("TimeOutImg", canvas);
  scene.crashPopUp = hidden("CrashPopUp", canvas);
  scene.levelCompletePanel = hidden("LevelComplete", canvas);
  scene.gameOverPanel = hidden("GameOver", canvas);
  scene.vehiclesBtn = GameObject::create("VehiclesBtn", canvas);
  GameObject* civilianPanel = hidden("CivilianCountPanel", canvas);
  scene.civiliansText =
      &GameObject::create("RequiredCivilians", civilianPanel)->addComponent<Text>();

  GameObject* arrows = GameObject::create("Arrows");
  for (int i = 0; i < 3; ++i) {
    scene.arrows.push_back(GameObject::create("Arrow" + std::to_string(i), arrows));
  }

  // Vehicles and levels, all inactive until the level manager enables the chosen ones.
  GameObject* cars = GameObject::create("Vehicles");
  for (int i = 0; i < options.vehicles; ++i) {
    scene.cars.push_back(hidden("Vehicle" + std::to_string(i), cars));
  }
  GameObject* levels = GameObject::create("Levels");
  int listed = options.listedTasks < 0 ? options.tasksPerLevel : options.listedTasks;
  for (int i = 0; i < options.levels; ++i) {
    GameObject* levelObject = hidden("Level" + std::to_string(i + 1), levels);
    Level& level = levelObject->addComponent<Level>();
    level.time = options.countdown;
    level.TotalNoTask = options.tasksPerLevel;
    level.TimeText = scene.timeText;
    level.kidnappingLevel = options.kidnapping;
    level.civiliansForEachLevel = options.civilians;
    level.requiredCivilians = scene.civiliansText;
    for (int t = 0; t < listed; ++t) {
      level.TaskList.push_back(hidden("Task" + std::to_string(t), levelObject));
    }
    level.FinalDestinationPanel = hidden("FinalDestination", levelObject);
    level.levelCompletePanel = scene.levelCompletePanel;
    scene.levels.push_back(levelObject);
  }

  GameObject* managerObject = GameObject::create("LevelManager");
  LevelManager& manager = managerObject->addComponent<LevelManager>();
  manager.CarsList = scene.cars;
  manager.LevelList = scene.levels;
  manager.ArrowsList = scene.arrows;
  manager.mainCamSkybox = &sky;
  manager.directionalLight = &sun;
  const char* modeNames[] = {"Day", "Desert", "Dusk"};
  const Color lightColors[] = {{1, 0.96f, 0.9f, 1}, {1, 0.85f, 0.65f, 1}, {0.75f, 0.7f, 0.9f, 1}};
  for (int m = 0; m < 3; ++m) {
    manager.skyList.push_back(makeMaterial(std::string("Sky") + modeNames[m]));
    manager.lightColorList.push_back(lightColors[m]);
    manager.envMat.push_back(makeMaterial(std::string("Env") + modeNames[m]));
    manager.envBaseMat.push_back(makeMaterial(std::string("Ground") + modeNames[m]));
  }
  manager.env = {building};
  manager.envBase = {ground};
  scene.levelManager = &manager;

  UIManager& ui = canvas->addComponent<UIManager>();
  ui.TimeOutImg = scene.timeOutImg;
  ui.crashPopUp = scene.crashPopUp;
  ui.vehiclesBtn = scene.vehiclesBtn;
  ui.levelComplete = scene.levelCompletePanel;
  ui.gameOver = scene.gameOverPanel;
  ui.CivilianCountPanel = civilianPanel;
  ui.mainCam = camera;
  scene.uiManager = &ui;
  return scene;
}

}  // namespace ape
