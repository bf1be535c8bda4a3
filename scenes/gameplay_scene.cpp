#include "scenes/gameplay_scene.h"

#include <algorithm>
#include <string>

#include "actors/civilians_enable_disable.h"
#include "actors/level_characters.h"
#include "menu/ui_controller.h"
#include "mission/arrow_pointer.h"
#include "mission/guidance_tuning.h"
#include "mission/player_controller.h"
#include "mission/task_1.h"
#include "mission/task_objective.h"
#include "mission/task_timer_label.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "scenes/content.h"
#include "scenes/crash_pop_up_panel.h"
#include "scenes/driving_hud.h"
#include "scenes/game_over_panel.h"
#include "scenes/gameplay_intro.h"
#include "scenes/in_level_hud.h"
#include "scenes/level_complete_panel.h"
#include "scenes/level_objects.h"
#include "scenes/minimap.h"
#include "scenes/pause_panel.h"
#include "scenes/scene_kit.h"
#include "scenes/town_builder.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "shell/pref_keys.h"
#include "shell/screen_fader.h"
#include "vehicle/camera_shake.h"
#include "vehicle/stickers.h"
#include "vehicle/vehicle_camera.h"

namespace ape {
namespace {

std::vector<VehicleData> vehicleList() {
  std::vector<VehicleData> list;
  if (auto e = loadVehicles(Content::file("vehicles.json"), list)) {
    Log::error(e->text(), "; using the built-in truck");
    list.clear();
  }
  if (list.empty()) list.push_back(VehicleData{});
  return list;
}

// The pointer above a truck (data/guidance.json tunes it and the objective between tasks).
GameObject* arrowPointer(GameObject* truck) {
  GuidanceTuning tuning;
  if (auto error = loadGuidanceTuning(Content::file("guidance.json"), tuning)) {
    Log::warn(error->text(), "; the arrow keeps its built-in tuning");
  }
  TaskObjective::betweenTasks = tuning.betweenTasks;
  return ArrowPointer::build(truck, truck->getComponent<PlayerController>(), tuning.arrow);
}

// The most civilians any level has: the HUD's list of who was caught has one entry each.
std::size_t mostCivilians(const std::vector<LevelData>& slots) {
  std::size_t most = 0;
  for (const LevelData& l : slots) {
    std::size_t n = 0;
    for (const LevelObjectData& d : l.objects)
      n += d.kind == "civilian" ? 1 : 0;
    most = std::max(most, n);
  }
  return most;
}

// The driving camera: chase view, HUD bridge and ears.
VehicleCamera& drivingCamera(const LevelData& chosen, GameObject*& cameraOut, Skybox*& skyOut) {
  GameObject* camera = GameObject::create("Main Camera");
  camera->transform().setPosition(chosen.start + Vec3(0, 4, -9));
  Camera& cam = camera->addComponent<Camera>();
  cam.farClipPlane = 900.0f;
  skyOut = &camera->addComponent<Skybox>();
  camera->addComponent<AudioListener>();
  VehicleCamera& driver = camera->addComponent<VehicleCamera>();
  camera->addComponent<CameraShake>();  // crashes shake the view
  driver.myCam = &cam;
  driver.distance = 11.0f;
  driver.height = 2.5f;
  driver.Angle = 12.0f;
  // The town's solid parts shorten the chase distance, so the view never sits inside a
  // building behind the truck at a corner.
  driver.lineOfSightMask = 1u << 0;
  cameraOut = camera;
  return driver;
}

// The in-level interface: the read-outs, the end panels, the crash pop-up, pause and the
// controls hint, all handed to the UI manager.
InLevelHud inLevelInterface(GameObject* gamePlay, const std::vector<LevelData>& slots,
                            GameObject* drivingHud, GameObject* camera) {
  InLevelHud hud = buildInLevelHud(gamePlay, mostCivilians(slots));
  GameObject* c = hud.canvas;
  UIManager& ui = c->addComponent<UIManager>();
  ui.levelComplete = buildLevelCompletePanel(c);
  ui.gameOver = buildGameOverPanel(c);
  ui.crashPopUp = buildCrashPopUpPanel(c);
  PausePanels pause = buildPausePanels(c, ui);
  ui.pause = pause.pause;
  ui.controlSettings = pause.controls;
  ui.pauseBtn = pause.pauseButton;
  ui.vehiclesBtn = pause.controlsButton;
  ui.taskTimerPanel = hud.timerPanel;
  ui.gameTotalTask_txt = hud.objective;
  ui.VehicleControlsPanel = drivingHud;
  ui.taskDesPanel = hud.dialogueSlide;
  ui.msgTaskDoing = hud.dialogue;
  ui.crashedImg = hud.crashed;
  ui.TimeOutImg = hud.timeOut;
  ui.CivilianCountPanel = hud.civilianPanel;
  ui.mainCam = camera;
  hud.timerLabel->uiManager = &ui;
  return hud;
}

// Every vehicle of vehicles.json, all at the chosen level's start, each wearing the sticker
// design chosen for it in the garage and bound to the HUD's bars.
void vehicles(GamePlayScene& scene, const LevelData& chosen, const InLevelHud& hud,
              GameObject* gamePlay) {
  GameObject* cars = GameObject::create("Vehicles", gamePlay);
  GameObject* starEffect = kit::makeObject("StarEffect", nullptr, {0, -50, 0});
  starEffect->addComponent<ParticleEmitter>().rate = 40;
  int vehicleIndex = 0;
  for (const VehicleData& v : vehicleList()) {
    BuiltTruck truck = buildTruck(v, chosen.start, chosen.startYaw);
    if (auto* stickers = truck.root->getComponent<Stickers>();
        stickers != nullptr && !stickers->matList.empty()) {
      int n = static_cast<int>(stickers->matList.size());
      int design = Prefs::current().getInt(PrefKeys::stickerDesign(vehicleIndex), 0);
      stickers->StickersTexturesChange(((design % n) + n) % n);
    }
    ++vehicleIndex;
    truck.root->transform().setParent(&cars->transform());
    truck.root->setActive(false);
    if (auto* player = truck.root->getComponent<PlayerController>()) {
      player->arrowPointer = arrowPointer(truck.root);
      player->totalHeath = chosen.health;
      player->progressbarparent = hud.paintBar;
      player->progressbarchild = hud.paintFill;
      player->HeathText = hud.health;
      player->HeathImage = hud.healthBar;
      player->starParticlesEffect = starEffect;
      player->Soldiers_intruck =
          characterSquad("Soldiers_intruck", truck.root, truck.cargo, "soldier", 0.6f);
      player->Gorillas_intruck =
          characterSquad("Gorillas_intruck", truck.root, truck.cargo, "ape", 0.6f);
      auto& captures = truck.root->addComponent<CiviliansEnableDisable>();
      captures.levelCompleteFader = hud.captureFill;
      captures.humans = hud.caughtEntries;
    }
    scene.cars.push_back(truck.root);
  }
}

// The screen fader dips the world view; it draws under the interface, whose panels stay
// readable and whose buttons stay pressable (an image on top would take every press).
void screenFader() {
  GameObject* canvas = kit::makeCanvas("FaderCanvas");
  canvas->getComponent<Canvas>()->sortingOrder = -1;
  GameObject* o = kit::uiElement("Fader", canvas, {0, 0}, {0, 0}, {0, 0}, Color::clear());
  o->getComponent<RectTransform>()->stretch();
  Image& image = o->addComponent<Image>();
  image.color = Color{0, 0, 0, 0};
  o->addComponent<ScreenFader>().FaderImage = &image;
}

}  // namespace

GamePlayScene buildGamePlayScene(const std::filesystem::path& levelFolder) {
  GamePlayScene scene;
  std::filesystem::path folder = levelFolder.empty() ? Content::file("levels") : levelFolder;
  std::vector<LevelData> slots = levelsBySlot(folder);
  const LevelData& chosen = slots[static_cast<std::size_t>(std::clamp(
      LevelManager::levelIndex(UIController::SelectedMissionMode, UIController::SelectedLevel), 0,
      29))];
  // The intro comes first, so it can hold back the gameplay before anything starts.
  Task_1& intro = GameObject::create("IntroSequence")->addComponent<Task_1>();
  scene.intro = &intro;
  RenderSettings::state().fogColor = {0.8f, 0.86f, 0.92f, 1};
  GameObject* sunObject = GameObject::create("Directional Light");
  sunObject->transform().setEulerAngles({50, -30, 0});
  Light& sun = sunObject->addComponent<Light>();
  GameObject* camera = nullptr;
  Skybox* sky = nullptr;
  VehicleCamera& driver = drivingCamera(chosen, camera, sky);
  kit::wireSoundController();

  // Everything of the level lives under the gameplay panel, which the intro hides while it
  // plays (the level's clock and the truck wait for it); it starts hidden, and the intro
  // shows it at once when it does not play.
  GameObject* gamePlay = kit::hidden("GamePlayPanel");
  GameObject* drivingHud = buildDrivingHud(driver);
  drivingHud->transform().setParent(&gamePlay->transform());
  InLevelHud hud = inLevelInterface(gamePlay, slots, drivingHud, camera);
  scene.uiManager = hud.canvas->getComponent<UIManager>();

  // The skinned characters: the riders in the trucks, the levels' soldiers and civilians,
  // and the intro's people.
  LevelCharacters characters(CharacterLooks::load(Content::file("characters.json")),
                             LevelActorSettings::load(Content::file("characters_level.json")),
                             UIController::SelectedMissionMode);
  setLevelCharacters(&characters);
  vehicles(scene, chosen, hud, gamePlay);
  // The camera follows the vehicle that will be enabled, even while the intro holds it.
  int chosenCar = Prefs::current().getInt(PrefKeys::selectedVehicle, 0);
  if (chosenCar < 0 || chosenCar >= static_cast<int>(scene.cars.size())) chosenCar = 0;
  GameObject* car = scene.cars[static_cast<std::size_t>(chosenCar)].get();
  driver.target = &car->transform();
  driver.carScript = car->getComponent<VehicleControl>();
  driver.myRigidbody = car->getComponent<Rigidbody>();

  // Levels: thirty slots, mode by mode.
  GameObject* levels = GameObject::create("Levels", gamePlay);
  for (int s = 0; s < 30; ++s) {
    scene.levels.push_back(buildLevel(slots[static_cast<std::size_t>(s)], levels, s, hud.time,
                                      hud.civilians, scene.uiManager->levelComplete));
  }
  LevelManager& manager = GameObject::create("LevelManager")->addComponent<LevelManager>();
  manager.CarsList = scene.cars;
  manager.LevelList = scene.levels;
  manager.mainCamSkybox = sky;
  manager.directionalLight = &sun;
  // The town, its per-mode dressing and the recovery of vehicles that leave it; the HUD's
  // minimap of the town, the truck, its route and target (it only reads them).
  Town town = buildGamePlayTown(manager, scene.cars);
  buildMinimap(drivingHud, town.data, &car->transform());
  scene.levelManager = &manager;

  buildGamePlayIntro(intro, folder, manager, characters, gamePlay);
  screenFader();
  setLevelCharacters(nullptr);
  return scene;
}

}  // namespace ape
