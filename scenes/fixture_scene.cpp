/*
 * Builds a small playable scene from plain shapes and flat boxes, then wires it up. The helpers
 * create the objects and record them in the FixtureScene; buildFixtureScene passes those records
 * on to the LevelManager and the UIManager. The interface must come before the levels, which take
 * their clock, civilian text and completion panel from it. Vehicles, arrows and levels must in
 * turn exist before the manager receives their lists.
 */
#include "scenes/fixture_scene.h"

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skybox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/content.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

using kit::hidden;
using kit::makeShape;

// Gives makeShape a default of no rotation, so upright shapes can leave the angles out.
GameObject* part(const std::string& name, GameObject* parent, MeshRef mesh, Color color,
                 const Vec3& at, const Vec3& euler = {0, 0, 0}) {
  return makeShape(name, parent, std::move(mesh), color, at, euler);
}

// A truck to look at: body, cab and four wheels.
void dressTruck(GameObject* truck, Color paint) {
  // The body spans heights 0.6 to 1.6 and the cab 1.35 to 2.65, so the cab is sunk a little into
  // the body and no gap shows. Both end at z 2.1, which makes the truck's front flat.
  part("Body", truck, Mesh::box({2.2f, 1.0f, 5.0f}), paint, {0, 1.1f, -0.4f});
  part("Cab", truck, Mesh::box({2.1f, 1.3f, 1.6f}), Color{0.85f, 0.85f, 0.8f, 1}, {0, 2.0f, 1.3f});
  // One mesh serves all four wheels. Its radius equals the height of the wheel centres, 0.45, so
  // the tyres touch the ground at height 0, and the 90 degree turn lays the axle across the truck.
  MeshRef wheel = Mesh::cylinder(0.45f, 0.35f, 20);
  const Color tyre{0.1f, 0.1f, 0.1f, 1};
  for (float x : {-1.1f, 1.1f}) {
    for (float z : {1.5f, -2.0f})
      part("Wheel", truck, wheel, tyre, {x, 0.45f, z}, {0, 0, 90});
  }
}

// Lays out an object made elsewhere (some start hidden) on the interface canvas.
GameObject* laidOut(GameObject* o, Vec2 size, Vec2 anchor, Vec2 offset, Color color) {
  // The RectTransform is added before the position is set, so the offset applies to the laid-out
  // element.
  o->addComponent<RectTransform>(size, anchor);
  o->transform().setLocalPosition({offset.x, offset.y, 0});
  // A fully transparent colour means no Image at all: passing Color::clear() gives a bare layout
  // box, which is what the text labels use.
  if (color.a > 0) o->addComponent<Image>().color = color;
  return o;
}

// The interface root, laid out on the 1920x1080 reference canvas: the clock, the time-out
// banner, the crash pop-up, the end panels, the vehicles button and the civilian counter.
GameObject* fixtureInterface(FixtureScene& scene, GameObject*& civilianPanel) {
  // Everything goes into `scene` except the civilian panel, which FixtureScene has no field for.
  // It is returned through the reference so that the UIManager can be given it later.
  const Theme& theme = Theme::current();
  GameObject* canvas = kit::makeCanvas("Canvas");
  GameObject* timeLabel = laidOut(GameObject::create("TimeText", canvas), {420, 80}, {0.5f, 1},
                                  {0, -60}, Color::clear());
  scene.timeText = &timeLabel->addComponent<Text>();
  scene.timeText->fontSize = 48;
  // The time-out banner, the crash pop-up, both end panels and the civilian counter start hidden;
  // the clock and the vehicles button are there from the start.
  scene.timeOutImg = laidOut(hidden("TimeOutImg", canvas), {700, 160}, {0.5f, 0.5f}, {0, 200},
                             theme.color("timeOut"));
  scene.crashPopUp = laidOut(hidden("CrashPopUp", canvas), {900, 500}, {0.5f, 0.5f}, {0, -60},
                             Color{0.1f, 0.1f, 0.15f, 0.9f});
  scene.levelCompletePanel = laidOut(hidden("LevelComplete", canvas), {1000, 600}, {0.5f, 0.5f},
                                     {0, 0}, Color{0.1f, 0.4f, 0.15f, 0.9f});
  scene.gameOverPanel = laidOut(hidden("GameOver", canvas), {1000, 600}, {0.5f, 0.5f}, {0, 0},
                                Color{0.35f, 0.05f, 0.05f, 0.9f});
  scene.vehiclesBtn = laidOut(GameObject::create("VehiclesBtn", canvas), {140, 140}, {0, 1},
                              {110, -110}, Color{1, 1, 1, 0.8f});
  civilianPanel = laidOut(hidden("CivilianCountPanel", canvas), {260, 100}, {1, 1}, {-160, -70},
                          theme.color("hudBox"));
  // The label is a child of the counter's panel and has its size, so it fills the panel and is
  // shown and hidden with it.
  GameObject* civilians = laidOut(GameObject::create("RequiredCivilians", civilianPanel),
                                  {260, 100}, {0.5f, 0.5f}, {0, 0}, Color::clear());
  scene.civiliansText = &civilians->addComponent<Text>();
  return canvas;
}

// Levels, all inactive until the level manager enables the chosen one; each task is a ring
// to drive through, further along the road.
void fixtureLevels(FixtureScene& scene, const FixtureSceneOptions& options) {
  GameObject* levels = GameObject::create("Levels");
  // A negative listedTasks means as many as tasksPerLevel. With 3 tasks per level and listedTasks
  // 1, a level has a TotalNoTask of 3 but one object in TaskList, which lets a test try a list
  // shorter than the total; 0 gives an empty list.
  int listed = options.listedTasks < 0 ? options.tasksPerLevel : options.listedTasks;
  // One ring mesh is shared by every task of every level.
  MeshRef ring = Mesh::torus(2.5f, 0.25f);
  for (int i = 0; i < options.levels; ++i) {
    // Names count from 1 while the list counts from 0, so scene.levels[0] is "Level1".
    GameObject* levelObject = hidden("Level" + std::to_string(i + 1), levels);
    Level& level = levelObject->addComponent<Level>();
    level.time = options.countdown;
    level.TotalNoTask = options.tasksPerLevel;
    // The levels share one clock label, one civilian text and one completion panel, so a change to
    // any of these shows in whichever level is running.
    level.TimeText = scene.timeText;
    level.kidnappingLevel = options.kidnapping;
    level.civiliansForEachLevel = options.civilians;
    level.requiredCivilians = scene.civiliansText;
    for (int t = 0; t < listed; ++t) {
      // Each task object starts hidden, as its level does, so enabling a level does not by itself
      // show its rings. They stand at z 15, 35 and 55 for the first three tasks, in the same
      // places in every level.
      GameObject* task = hidden("Task" + std::to_string(t), levelObject);
      part("Ring", task, ring, Color{1, 0.85f, 0.1f, 1},
           {0, 2.5f, 15.0f + 20.0f * static_cast<float>(t)});
      level.TaskList.push_back(task);
    }
    level.FinalDestinationPanel = hidden("FinalDestination", levelObject);
    level.levelCompletePanel = scene.levelCompletePanel;
    scene.levels.push_back(levelObject);
  }
}

// The look of each mission mode: sky, light, the building's and the ground's materials.
void fixtureModes(LevelManager& manager, GameObject* building, GameObject* ground) {
  // The arrays run in parallel: index m picks the name, ground, light and sky colours of one mode.
  // A new mode needs an entry in each of them and a higher loop bound.
  const char* modeNames[] = {"Day", "Desert", "Dusk"};
  const Color groundColors[] = {
      {0.45f, 0.5f, 0.4f, 1}, {0.75f, 0.65f, 0.45f, 1}, {0.35f, 0.35f, 0.4f, 1}};
  const Color lightColors[] = {{1, 0.96f, 0.9f, 1}, {1, 0.85f, 0.65f, 1}, {0.75f, 0.7f, 0.9f, 1}};
  const Color skyTops[] = {{0.3f, 0.5f, 0.9f, 1}, {0.55f, 0.6f, 0.75f, 1}, {0.25f, 0.2f, 0.45f, 1}};
  const Color skyHorizons[] = {
      {0.8f, 0.88f, 0.95f, 1}, {0.95f, 0.85f, 0.65f, 1}, {0.9f, 0.55f, 0.4f, 1}};
  for (int m = 0; m < 3; ++m) {
    MaterialRef skyMaterial = makeMaterial(std::string("Sky") + modeNames[m]);
    skyMaterial->skyTop = skyTops[m];
    skyMaterial->skyHorizon = skyHorizons[m];
    manager.skyList.push_back(skyMaterial);
    manager.lightColorList.push_back(lightColors[m]);
    // The building's material repeats its present colour for every mode, so what changes from mode
    // to mode is the ground, the light and the sky. The building must already have its
    // MeshRenderer and material here.
    manager.envMat.push_back(makeMaterial(std::string("Env") + modeNames[m],
                                          building->getComponent<MeshRenderer>()->material->color));
    manager.envBaseMat.push_back(
        makeMaterial(std::string("Ground") + modeNames[m], groundColors[m]));
  }
  // One building and one ground stand in the lists, and the mode materials are kept apart from
  // them in envMat and envBaseMat.
  manager.env = {building};
  manager.envBase = {ground};
}

}  // namespace

FixtureScene buildFixtureScene(const FixtureSceneOptions& options) {
  FixtureScene scene;
  GameObject* camera = GameObject::create("Main Camera");
  camera->addComponent<Camera>();
  // Behind and above the origin, looking slightly down the road along positive z, where the rings
  // are.
  camera->transform().setPosition({0, 6, -12});
  camera->transform().lookAt({0, 1.5f, 4});
  // No material is set here; the level manager gets this skybox together with the list of skies.
  Skybox& sky = camera->addComponent<Skybox>();
  camera->addComponent<AudioListener>();
  // Music and interface sounds, through one looping source.
  kit::wireSoundController();
  GameObject* sunObject = GameObject::create("Directional Light");
  sunObject->transform().setEulerAngles({50, -30, 0});
  Light& sun = sunObject->addComponent<Light>();
  GameObject* ground =
      makeShape("Ground", nullptr, Mesh::plane(400, 400, 8), Color{0.45f, 0.5f, 0.4f, 1});
  // The box is 10 high and centred at height 5, so it stands on the ground, to the left of the
  // road.
  GameObject* building =
      part("Building", nullptr, Mesh::box({8, 10, 8}), Color{0.7f, 0.65f, 0.6f, 1}, {-12, 5, 25});
  GameObject* civilianPanel = nullptr;
  GameObject* canvas = fixtureInterface(scene, civilianPanel);
  GameObject* arrows = GameObject::create("Arrows");
  // The arrows are empty objects with nothing to draw; they are there to fill the manager's list.
  for (int i = 0; i < 3; ++i)
    scene.arrows.push_back(GameObject::create("Arrow" + std::to_string(i), arrows));
  GameObject* cars = GameObject::create("Vehicles");
  for (int i = 0; i < options.vehicles; ++i) {
    // No vehicle is given a position, so they all share one spot and start hidden. The first is
    // painted red and the others blue, to tell them apart on screen.
    GameObject* car = hidden("Vehicle" + std::to_string(i), cars);
    dressTruck(car, i == 0 ? Color{0.8f, 0.25f, 0.15f, 1} : Color{0.2f, 0.4f, 0.8f, 1});
    scene.cars.push_back(car);
  }
  fixtureLevels(scene, options);

  // The lists in `scene` must be complete by now, because the manager is given them here in one
  // go.
  LevelManager& manager = GameObject::create("LevelManager")->addComponent<LevelManager>();
  manager.CarsList = scene.cars;
  manager.LevelList = scene.levels;
  manager.ArrowsList = scene.arrows;
  manager.mainCamSkybox = &sky;
  manager.directionalLight = &sun;
  fixtureModes(manager, building, ground);
  scene.levelManager = &manager;

  // The UIManager sits on the canvas itself, which stays active while the panels below it are
  // shown and hidden. Its completion panel is the same object the levels hold.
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
