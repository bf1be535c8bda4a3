#include "scenes/gameplay_scene.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "actors/civilians_enable_disable.h"
#include "actors/level_characters.h"
#include "menu/game_state_panel.h"
#include "menu/ui_controller.h"
#include "mission/arrow_pointer.h"
#include "mission/base_ui.h"
#include "mission/crash_pop_up.h"
#include "mission/direction_arrow.h"
#include "mission/game_over_hints.h"
#include "mission/game_over_ui.h"
#include "mission/guidance_tuning.h"
#include "mission/intro_captions.h"
#include "mission/level_complete_ui.h"
#include "mission/player_controller.h"
#include "mission/task_1.h"
#include "mission/task_objective.h"
#include "mission/task_timer_label.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/driving_hud.h"
#include "scenes/economy_panels.h"
#include "scenes/minimap.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_shapes.h"
#include "scenes/town_builder.h"
#include "scenes/truck_builder.h"
#include "scenes/vehicle_data.h"
#include "shell/pref_keys.h"
#include "shell/screen_fader.h"
#include "shell/sound_controller.h"
#include "vehicle/camera_shake.h"
#include "vehicle/stickers.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_settings.h"

namespace ape {
namespace {

using kit::hidden;
using kit::makeObject;
using kit::makeShape;
using kit::makeTrigger;

const Color kYellow{1, 0.85f, 0.1f, 1};
const Color kGreen{0.2f, 0.9f, 0.3f, 1};

// The skinned civilians and soldiers of the levels, while the levels are being built.
LevelCharacters* levelCharacters = nullptr;

// Three skinned characters of `kind` ("soldier": the mode's soldier look) side by side in
// their idle, hidden until shown; `scale` shrinks the ones that ride in a truck's bed.
GameObject* squad(const std::string& name, GameObject* parent, const Vec3& at,
                  const std::string& kind, float scale = 1.0f) {
  GameObject* o = hidden(name, parent);
  o->transform().setLocalPosition(at);
  for (int i = 0; i < 3; ++i) {
    Vec3 place{static_cast<float>(i - 1) * 0.9f * scale, 0, 0};
    GameObject* member =
        kind == "soldier" ? levelCharacters->soldier(place, o)
                          : levelCharacters->standing(kind, static_cast<std::size_t>(i), place, o);
    member->setName("Member" + std::to_string(i));
    member->transform().setLocalScale(Vec3(scale));
  }
  return o;
}

// A flat ring on the ground marking a parking place, with its trigger volume.
GameObject* parkingRing(const std::string& name, GameObject* parent, const LevelObjectData& d,
                        Color color) {
  GameObject* o = makeObject(name, parent, d.at, {0, d.yaw, 0});
  makeShape("Mark", o, SharedShapes::torus(3.6f, 0.25f), color, {0, 0.15f, 0}, {90, 0, 0});
  return makeTrigger(o, {7, 4, 9}, {0, 2, 0});
}

// A gate frame across the road. The truck passing the gate's own volume sets the camera
// hold; a second volume 10 m beyond, with the other gate's tag, releases it again (the
// gameplay turns the hold off when a gate of the other kind is met).
void gate(GameObject* parent, const LevelObjectData& d, const char* tag, const char* exitTag,
          Color color) {
  GameObject* o = makeObject(tag, parent, d.at, {0, d.yaw, 0});
  for (float x : {-4.5f, 4.5f})
    makeShape("Post", o, SharedShapes::box({0.6f, 6, 0.6f}), color, {x, 3, 0});
  makeShape("Beam", o, SharedShapes::box({9.6f, 0.8f, 0.8f}), color, {0, 6.2f, 0});
  GameObject* entry =
      makeTrigger(makeObject(std::string(tag) + "Entry", o), {8, 5, 2}, {0, 2.5f, 0});
  entry->setTag(tag);
  GameObject* exit =
      makeTrigger(makeObject(std::string(tag) + "Exit", o, {0, 0, 10}), {8, 5, 2}, {0, 2.5f, 0});
  exit->setTag(exitTag);
}

GameObject* cutInCamera(const std::string& name, GameObject* parent, const LevelObjectData& d) {
  GameObject* o = hidden(name, parent);
  o->transform().setPosition(d.at);
  if (d.hasLookAt) o->transform().lookAt(d.lookAt);
  o->addComponent<Camera>().depth = 5;
  return o;
}

void withObjective(GameObject* o, const std::string& text) {
  if (!text.empty()) o->addComponent<TaskObjective>().text = text;
}

using KindBuilder = std::function<void(const LevelObjectData&, GameObject*, Level&)>;

// One entry per kind of level object: what the kind becomes in the scene.
const std::map<std::string, KindBuilder, std::less<>>& kindTable() {
  static const std::map<std::string, KindBuilder, std::less<>> table = {
      {"paintRing", [](const LevelObjectData& d, GameObject* p,
                       Level&) { parkingRing("YellowRing_Paint", p, d, kYellow); }},
      {"lifterRing",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         GameObject* ring = parkingRing("YellowRing_Lifter", p, d, Color{1, 0.6f, 0.1f, 1});
         GameObject* lift = makeObject("Lifter", p, d.at, {0, d.yaw, 0});
         makeShape("Platform", lift, SharedShapes::box({4, 0.2f, 7}), Color{0.5f, 0.5f, 0.55f, 1},
                   {0, 0.1f, 0});
         for (float x : {-2.6f, 2.6f})
           makeShape("Column", lift, SharedShapes::box({0.4f, 3.5f, 0.4f}),
                     Color{0.9f, 0.5f, 0.1f, 1}, {x, 1.75f, 0});
         (void)ring;
       }},
      {"oilRing",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         parkingRing("YellowRing_Oil", p, d, Color{0.95f, 0.75f, 0.2f, 1});
         GameObject* pump = makeObject("OilPump", p, d.at + Vec3(4.5f, 0, 0), {0, d.yaw, 0});
         makeShape("Pump", pump, SharedShapes::box({1, 2, 1}), Color{0.15f, 0.15f, 0.2f, 1},
                   {0, 1, 0});
       }},
      {"paintGate",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         gate(p, d, "PaintGate", "WashGate", Color{0.9f, 0.2f, 0.6f, 1});
       }},
      {"washGate",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         gate(p, d, "WashGate", "PaintGate", Color{0.2f, 0.6f, 0.95f, 1});
       }},
      {"dropOffCircle",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         // Among the level's objects the circle appears with the final destination.
         if (p->name() == "Objects" && level.FinalDestinationPanel)
           p = level.FinalDestinationPanel.get();
         GameObject* o = makeObject("Circle", p, d.at);
         makeShape("Mark", o, SharedShapes::cylinder(3.0f, 0.05f), Color{0.95f, 0.95f, 0.95f, 1},
                   {0, 0.05f, 0});
         // The destination's pad round the circle is white too: the objective sends the
         // squad to "the white circle".
         if (Transform* pad = p->transform().find("FinalDestination/Pad")) {
           pad->getComponent<MeshRenderer>()->material->color = Color{0.95f, 0.95f, 0.95f, 1};
         }
         makeTrigger(o, {4, 4, 4}, {0, 2, 0});
       }},
      {"targetMarker",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         GameObject* o = makeObject("TargetMarker", p, d.at);
         o->setTag("TargetTask");
         makeShape("Cone", o, SharedShapes::cone(0.8f, 1.6f), kYellow, {0, 7, 0}, {180, 0, 0});
       }},
      {"greenRing",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         GameObject* o = makeShape("GreenRing", p, SharedShapes::torus(3.0f, 0.3f), kGreen,
                                   d.at + Vec3(0, 3.2f, 0), {0, d.yaw, 0});
         o->setTag("GreenPointer");
         makeTrigger(o, {5, 5, 1});
       }},
      {"star",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         GameObject* pickUp = makeObject("StarPickUp", p, d.at + Vec3(0, 1.5f, 0));
         GameObject* star =
             makeShape("Star", pickUp, SharedShapes::sphere(0.6f, 6, 5), Color{1, 0.9f, 0.2f, 1});
         star->setTag("Star");
         makeTrigger(star, {2, 3, 2});
       }},
      {"obstacle",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         kit::makeSolid("Obstacle", p, d.size, d.at + Vec3(0, d.size.y / 2, 0),
                        Color{0.85f, 0.4f, 0.15f, 1}, {0, d.yaw, 0}, "Hurdles");
       }},
      {"finalDestination",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         GameObject* panel = hidden("FinalDestinationPanel", p);
         withObjective(panel, d.text.empty() ? "Drive to the green destination" : d.text);
         GameObject* o = makeObject("FinalDestination", panel, d.at);
         o->setTag("FinalDestination");
         makeShape("Pad", o, SharedShapes::cylinder(5.0f, 0.06f), kGreen, {0, 0.05f, 0});
         makeShape("Beacon", o, SharedShapes::cylinder(0.3f, 8), Color{0.3f, 1, 0.4f, 1},
                   {0, 4, 0});
         makeTrigger(o, {8, 4, 8}, {0, 2, 0});
         level.FinalDestinationPanel = panel;
       }},
      {"finalDestinationLast",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         GameObject* o = hidden("FinalDestinationLast", p);
         o->transform().setPosition(d.at);
         makeShape("Flag", o, SharedShapes::box({0.15f, 5, 0.15f}), Color{0.9f, 0.9f, 0.9f, 1},
                   {0, 2.5f, 0});
         makeShape("Cloth", o, SharedShapes::box({2, 1.2f, 0.05f}), Color{0.9f, 0.1f, 0.1f, 1},
                   {1, 4.4f, 0});
         level.FinalDestinationLast = o;
       }},
      {"pickUpCamera",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         level.Camera_IstPoint = cutInCamera("Camera_IstPoint", p, d);
       }},
      {"dropOffCamera",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         level.Camera_LastPoint = cutInCamera("Camera_LastPoint", p, d);
       }},
      {"boardingSquad",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         level.Soldier_IN = squad("Soldier_IN", p, d.at, "soldier");
       }},
      {"leavingSquad",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         level.Soldier_Out = squad("Soldier_Out", p, d.at, "soldier");
       }},
      {"armyMan",
       [](const LevelObjectData& d, GameObject* p, Level& level) {
         if (levelCharacters) levelCharacters->armyMan(d.at, p, level);
       }},
      {"civilian",
       [](const LevelObjectData& d, GameObject* p, Level&) {
         if (levelCharacters) levelCharacters->civilian(d.at, d.yaw, p);
       }},
  };
  return table;
}

// The route: waypoints under the first child of the route object, each with a trigger
// tagged "Direction" and a chevron to see it by.
void buildRoute(const LevelData& data, GameObject* levelObject, Level& level) {
  GameObject* route = makeObject("Route", levelObject);
  GameObject* points = makeObject("Points", route);
  MeshRef chevron = SharedShapes::cone(0.6f, 1.2f, 4);
  for (std::size_t i = 0; i < data.route.size(); ++i) {
    GameObject* point = makeObject("Point" + std::to_string(i), points, data.route[i]);
    point->setTag("Direction");
    makeShape("Chevron", point, chevron, Color{0.3f, 0.7f, 1, 1}, {0, 4, 0}, {180, 0, 0});
    makeTrigger(point, {10, 5, 10}, {0, 2.5f, 0});
  }
  DirectionArrow& arrow = route->addComponent<DirectionArrow>();
  if (level.FinalDestinationPanel) {
    if (Transform* dest = level.FinalDestinationPanel->transform().find("FinalDestination")) {
      arrow.Destination = &dest->gameObject();
    }
  }
}

GameObject* buildLevel(const LevelData& data, GameObject* levels, int slot,
                       const Ref<Text>& timeText, const Ref<Text>& civiliansText,
                       const Ref<GameObject>& civiliansDone) {
  GameObject* o = hidden("Level" + std::to_string(slot + 1), levels);
  Level& level = o->addComponent<Level>();
  level.time = data.countdown;
  level.TotalNoTask = data.totalTasks;
  level.TimeText = timeText;
  level.kidnappingLevel = data.kidnapping;
  level.civiliansForEachLevel = data.civilians;
  level.requiredCivilians = civiliansText;
  level.levelCompletePanel = civiliansDone;
  level.destinationAfterTasks = data.destinationAfterTasks;
  const auto& table = kindTable();
  // The level's own objects first, so the tasks and the route can refer to them.
  GameObject* props = makeObject("Objects", o);
  for (const LevelObjectData& d : data.objects) {
    auto it = table.find(d.kind);
    if (it != table.end()) it->second(d, props, level);
  }
  GameObject* tasks = makeObject("Tasks", o);
  for (std::size_t t = 0; t < data.tasks.size(); ++t) {
    GameObject* task = hidden("Task" + std::to_string(t), tasks);
    withObjective(task, data.tasks[t].objective);
    for (const LevelObjectData& d : data.tasks[t].objects) {
      auto it = table.find(d.kind);
      if (it != table.end()) it->second(d, task, level);
    }
    level.TaskList.push_back(task);
  }
  if (!data.route.empty()) buildRoute(data, o, level);
  if (data.kidnapping) withObjective(o, "Run into " + std::to_string(data.civilians) + " humans");
  return o;
}

// The level file of every slot; a slot without its own file plays the layout of the
// first level of its mode (or of the first level there is), so every menu choice loads.
std::vector<LevelData> levelsBySlot(const std::filesystem::path& folder) {
  LevelSet set = loadLevels(folder);
  for (const DataFileError& e : set.faults)
    Log::error(e.text());
  std::vector<LevelData> slots(30);
  std::vector<bool> given(30, false);
  for (const LevelData& l : set.levels) {
    int slot = LevelManager::levelIndex(l.mode, l.level);
    slots[static_cast<std::size_t>(slot)] = l;
    given[static_cast<std::size_t>(slot)] = true;
  }
  if (set.levels.empty()) return slots;
  for (int s = 0; s < 30; ++s) {
    if (given[static_cast<std::size_t>(s)]) continue;
    int modeFirst = (s / 10) * 10;
    slots[static_cast<std::size_t>(s)] = given[static_cast<std::size_t>(modeFirst)]
                                             ? slots[static_cast<std::size_t>(modeFirst)]
                                             : set.levels.front();
  }
  return slots;
}

std::vector<VehicleData> vehicles() {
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

// The intro's subtitles, low in the middle, clear of the house banner's strip.
void introCaptions(GameObject* canvas) {
  GuidanceTuning tuning;
  if (auto error = loadGuidanceTuning(Content::file("guidance.json"), tuning)) {
    Log::warn(error->text(), "; the intro shows no captions");
  }
  GameObject* o = kit::uiElement("Captions", canvas, {0, 0}, {0, 0}, {0, 0}, Color{0, 0, 0, 0});
  o->getComponent<RectTransform>()->stretch();
  IntroCaptions& captions = o->addComponent<IntroCaptions>();
  GameObject* box =
      kit::uiElement("CaptionBox", o, {1400, 90}, {0.5f, 0}, {0, 230}, Color{0, 0, 0, 0.55f});
  captions.caption = &kit::label(box, "", 40, "Caption");
  captions.box = box;
  captions.lines = tuning.introCaptions;
}

struct Hud {
  GameObject* canvas = nullptr;
  Ref<Text> time;
  Ref<Text> civilians;
  Ref<Text> health;
  Ref<Image> healthBar;
  Ref<Image> paintFill;
  GameObject* paintBar = nullptr;
  GameObject* civilianPanel = nullptr;
  GameObject* civiliansDone = nullptr;
  Ref<Image> captureFill;  // fills the screen once a kidnapping level's quota is caught
  std::vector<Ref<GameObject>> caughtEntries;  // "Caught: civilian k", one per civilian
};

Text& caption(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 offset,
              const std::string& text, int fontSize) {
  GameObject* box = kit::uiElement(name, parent, size, anchor, offset, Color::clear());
  return kit::label(box, text, fontSize);
}

// An end panel with a title, its component and labelled buttons.
template <class Screen>
Screen& endPanel(GameObject* canvas, const std::string& name, Color color, const std::string& title,
                 GameObject*& panelOut) {
  kit::TextPanel p = kit::textPanel(name, canvas, {1100, 700}, {0.5f, 0.5f}, {0, 0}, color, title);
  p.panel->setActive(false);
  panelOut = p.panel;
  return p.panel->addComponent<Screen>();
}

}  // namespace

bool buildLevelObject(const LevelObjectData& data, GameObject* parent, Level& component) {
  const auto& table = kindTable();
  auto it = table.find(data.kind);
  if (it == table.end()) return false;
  it->second(data, parent, component);
  return true;
}

GamePlayScene buildGamePlayScene(const std::filesystem::path& levelFolder) {
  GamePlayScene scene;
  std::filesystem::path folder = levelFolder.empty() ? Content::file("levels") : levelFolder;
  std::vector<LevelData> slots = levelsBySlot(folder);
  const LevelData& chosen = slots[static_cast<std::size_t>(std::clamp(
      LevelManager::levelIndex(UIController::SelectedMissionMode, UIController::SelectedLevel), 0,
      29))];

  // The intro comes first, so it can hold back the gameplay before anything starts.
  GameObject* introObject = GameObject::create("IntroSequence");
  Task_1& intro = introObject->addComponent<Task_1>();
  scene.intro = &intro;

  RenderSettings::state().fogColor = {0.8f, 0.86f, 0.92f, 1};
  GameObject* sunObject = GameObject::create("Directional Light");
  sunObject->transform().setEulerAngles({50, -30, 0});
  Light& sun = sunObject->addComponent<Light>();

  // The driving camera: chase view, HUD bridge and ears.
  GameObject* camera = GameObject::create("Main Camera");
  camera->transform().setPosition(chosen.start + Vec3(0, 4, -9));
  Camera& cam = camera->addComponent<Camera>();
  cam.farClipPlane = 900.0f;
  Skybox& sky = camera->addComponent<Skybox>();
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

  kit::wireSoundController();

  // Everything of the level lives under the gameplay panel, which the intro hides while
  // it plays: the level's clock and the truck wait for it.
  // It starts hidden; the intro shows it at once when it does not play.
  GameObject* gamePlay = hidden("GamePlayPanel");
  GameObject* hudObject = buildDrivingHud(driver);
  hudObject->transform().setParent(&gamePlay->transform());

  // The in-level interface.
  Hud hud;
  hud.canvas = kit::makeCanvas("InLevelUI");
  hud.canvas->transform().setParent(&gamePlay->transform());
  hud.canvas->getComponent<Canvas>()->sortingOrder = 1;
  GameObject* c = hud.canvas;
  // A dark strip behind the clock, the objective and the health keeps white text readable over a
  // bright sky or the white fog of mode 3.
  kit::uiElement("TopStrip", c, {900, 200}, {0.5f, 1}, {0, -105}, Color{0, 0, 0, 0.3f});
  hud.time = &caption(c, "TimeText", {460, 80}, {0.5f, 1}, {0, -55}, "", 52);
  Text& objective = caption(c, "ObjectiveText", {1200, 60}, {0.5f, 1}, {0, -120}, "", 36);
  GameObject* healthPanel =
      kit::uiElement("Health", c, {380, 46}, {0.5f, 1}, {60, -175}, Color{0, 0, 0, 0.5f});
  GameObject* healthFill = kit::uiElement("Fill", healthPanel, {370, 36}, {0.5f, 0.5f}, {0, 0},
                                          Color{0.85f, 0.15f, 0.1f, 1});
  hud.healthBar = healthFill->getComponent<Image>();
  hud.healthBar->fillMethod = Image::FillMethod::Horizontal;
  hud.health = &caption(healthPanel, "HealthText", {380, 46}, {0.5f, 0.5f}, {0, 0}, "100 %", 30);
  caption(healthPanel, "HealthTitle", {200, 40}, {0, 0.5f}, {-90, 0}, "HEALTH", 28);

  // The paint bar hangs under the top strip, clear of the truck and the pedals.
  hud.paintBar =
      kit::uiElement("PaintBar", c, {600, 44}, {0.5f, 1}, {0, -250}, Color{0, 0, 0, 0.6f});
  GameObject* paintFill =
      kit::uiElement("Fill", hud.paintBar, {590, 34}, {0.5f, 0.5f}, {0, 0}, kYellow);
  hud.paintFill = paintFill->getComponent<Image>();
  hud.paintFill->fillMethod = Image::FillMethod::Horizontal;
  hud.paintFill->setFillAmount(0);
  caption(hud.paintBar, "Title", {600, 46}, {0.5f, 0.5f}, {0, -46}, "Stay inside the ring", 32);
  hud.paintBar->setActive(false);

  // The task timer sits under the health bar and the captain's dialogue below it, so the two
  // never overlap when a task starts with a hold.
  kit::TextPanel timer = kit::textPanel("TaskTimerPanel", c, {520, 180}, {0.5f, 0.5f}, {0, 240},
                                        Color{0, 0, 0, 0.55f}, "Task in progress");
  timer.panel->setActive(false);
  auto& timerLabel = timer.panel->addComponent<TaskTimerLabel>();
  timerLabel.label = timer.body;

  kit::TextPanel dialogue = kit::textPanel("TaskDescriptionPanel", c, {900, 300}, {0, 0.5f},
                                           {-500, -40}, Color{0.1f, 0.1f, 0.1f, 0.8f}, "Captain");
  auto& slide = dialogue.panel->addComponent<PositionTween>();
  slide.from = {-500, -40, 0};
  slide.to = {480, -40, 0};
  slide.duration = 0.4f;
  dialogue.body->fontSize = 32;

  GameObject* crashed = kit::textPanel("CrashedImg", c, {700, 160}, {0.5f, 0.5f}, {0, 260},
                                       Color{0.5f, 0.05f, 0.05f, 0.85f}, "CRASHED")
                            .panel;
  crashed->setActive(false);
  GameObject* timeOut = kit::textPanel("TimeOutImg", c, {700, 160}, {0.5f, 0.5f}, {0, 260},
                                       Color{0.8f, 0.15f, 0.1f, 0.85f}, "TIME OUT")
                            .panel;
  timeOut->setActive(false);
  hud.civilianPanel = kit::uiElement("CivilianCountPanel", c, {300, 110}, {0, 1}, {190, -510},
                                     Color{0, 0, 0, 0.5f});
  caption(hud.civilianPanel, "Title", {300, 40}, {0.5f, 1}, {0, -22}, "HUMANS TO CATCH", 26);
  hud.civilians =
      &caption(hud.civilianPanel, "RequiredCivilians", {300, 70}, {0.5f, 0}, {0, 35}, "", 44);
  hud.civilianPanel->setActive(false);
  // The one caught last, by name, under the counter (CiviliansEnableDisable.humans): one
  // entry per civilian a level can have, matched by the civilian's object name.
  std::size_t mostCivilians = 0;
  for (const LevelData& l : slots) {
    std::size_t n = 0;
    for (const LevelObjectData& d : l.objects)
      n += d.kind == "civilian" ? 1 : 0;
    mostCivilians = std::max(mostCivilians, n);
  }
  GameObject* caught = kit::uiElement("Caught", hud.civilianPanel, {300, 50}, {0.5f, 0}, {0, -30},
                                      Color{0, 0, 0, 0.5f});
  for (std::size_t k = 1; k <= mostCivilians; ++k) {
    std::string name = "Civilian" + std::to_string(k);
    GameObject* entry = kit::hidden(name, caught);
    entry->addComponent<RectTransform>().stretch();
    kit::label(entry, "Caught: civilian " + std::to_string(k), 26);
    hud.caughtEntries.push_back(entry);
  }

  GameObject* capture = kit::uiElement("CaptureFill", c, {1920, 1080}, {0.5f, 0.5f}, {0, 0},
                                       Color{0.1f, 0.05f, 0, 0.7f});
  hud.captureFill = capture->getComponent<Image>();
  hud.captureFill->fillMethod = Image::FillMethod::Vertical;
  hud.captureFill->setFillAmount(0);
  capture->setActive(false);

  // End-of-attempt panels.
  UIManager& ui = c->addComponent<UIManager>();
  GameObject* levelCompletePanel = nullptr;
  auto& complete = endPanel<LevelCompleteUI>(c, "LevelComplete", Color{0.1f, 0.4f, 0.15f, 0.92f},
                                             "LEVEL COMPLETE", levelCompletePanel);
  // The stars of the attempt under the title, filled one by one as the panel shows.
  for (int k = 0; k < 3; ++k) {
    GameObject* star =
        kit::uiElement("Star" + std::to_string(k + 1), levelCompletePanel, {56, 56}, {0.5f, 0.5f},
                       {static_cast<float>(k - 1) * 95, 222}, complete.starOff);
    star->transform().setLocalEulerAngles({0, 0, 45});
    complete.starImages.push_back(star->getComponent<Image>());
  }
  // The bonus breakdown on the left (a name, the value the screen fills in), the cash earned
  // and the time taken on the right.
  const char* bonusNames[] = {"Level bonus", "Star bonus", "Ring bonus", "Total"};
  Ref<Text>* bonusValues[] = {&complete.levelBonus_lbl, &complete.starCollectBonus_lbl,
                              &complete.ringBonus_lbl, &complete.totalBonus_lbl};
  for (int i = 0; i < 4; ++i) {
    float y = 130.0f - 60.0f * static_cast<float>(i) - (i == 3 ? 12.0f : 0.0f);
    caption(levelCompletePanel, std::string(bonusNames[i]) + "Name", {330, 55}, {0.5f, 0.5f},
            {-330, y}, bonusNames[i], i == 3 ? 42 : 34);
    *bonusValues[i] = &caption(levelCompletePanel, std::string(bonusNames[i]) + "Value", {180, 55},
                               {0.5f, 0.5f}, {-80, y}, "", i == 3 ? 42 : 34);
  }
  caption(levelCompletePanel, "CashName", {330, 50}, {0.5f, 0.5f}, {290, 130}, "Cash earned", 32);
  complete.cashEarned_lbl =
      &caption(levelCompletePanel, "CashValue", {330, 60}, {0.5f, 0.5f}, {290, 75}, "", 46);
  caption(levelCompletePanel, "TimeName", {330, 50}, {0.5f, 0.5f}, {290, 10}, "Time", 32);
  complete.timeTaken_lbl =
      &caption(levelCompletePanel, "TimeValue", {330, 60}, {0.5f, 0.5f}, {290, -45}, "", 46);
  // The lucky-level bonus: usable only when the level just won is the next lucky one.
  {
    EconomySettings economy;
    if (auto e = loadEconomySettings(Content::file("economy.json"), economy)) Log::error(e->text());
    GameObject* row = kit::uiElement("LuckyBonus", levelCompletePanel, {1000, 90}, {0.5f, 0.5f},
                                     {0, -150}, Color::clear());
    auto& lucky = row->addComponent<GameStatePanel>();
    lucky.isLevelClearState = true;
    lucky.luckyLevels = economy.luckyLevels;
    caption(row, "Title", {300, 80}, {0.5f, 0.5f}, {-330, 0}, "Lucky bonus", 34);
    lucky.ref_BonusText = &caption(row, "BonusText", {300, 80}, {0.5f, 0.5f}, {-40, 0}, "", 34);
    kit::TextPanel congrats =
        kit::textPanel("CongratsPanel", levelCompletePanel, {800, 420}, {0.5f, 0.5f}, {0, 0},
                       Color{0.1f, 0.3f, 0.1f, 0.97f}, "CONGRATULATIONS", "");
    congrats.panel->setActive(false);
    lucky.ref_congratsPanel = congrats.panel;
    lucky.ref_bonusMsg = congrats.body;
    GameObject* prize = kit::uiElement("Prize", congrats.panel, {90, 90}, {0.5f, 1}, {0, -140},
                                       Color{1, 0.85f, 0.1f, 1});
    lucky.ref_inventory = prize->getComponent<Image>();
    lucky.ref_inventorySprites = {"prize_1", "prize_2", "prize_3", "prize_4"};
    Ref<GameStatePanel> luckyRef = &lucky;
    GameObject* bonusBtn =
        kit::hudButton("BonusBtn", row, {260, 80}, {0.5f, 0.5f}, {300, 0}, "BONUS", [luckyRef] {
          if (luckyRef) luckyRef->showRewardPOP();
        });
    lucky.ref_Bonus_btn = bonusBtn->getComponent<Button>();
    lucky.ref_Bonus_btn->setInteractable(false);
    lucky.ref_Bonus_btn->onRefused.addListener([luckyRef] {
      if (luckyRef) luckyRef->bonusRefused();
    });
    kit::hudButton("OkBtn", congrats.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK", [luckyRef] {
      if (luckyRef) luckyRef->disableCongratsPanel();
    });
  }
  // Solid buttons, NEXT the brightest: see-through ones looked switched off.
  Ref<LevelCompleteUI> completeRef = &complete;
  kit::hudButton(
      "NextBtn", levelCompletePanel, {260, 100}, {0.5f, 0}, {300, 90}, "NEXT",
      [completeRef] {
        if (completeRef) completeRef->NextPressed();
      },
      Color{0.96f, 0.55f, 0.1f, 1});
  kit::hudButton(
      "ReplayBtn", levelCompletePanel, {260, 100}, {0.5f, 0}, {0, 90}, "REPLAY",
      [completeRef] {
        if (completeRef) completeRef->Replay();
      },
      Color{0.16f, 0.5f, 0.78f, 1});
  kit::hudButton(
      "HomeBtn", levelCompletePanel, {260, 100}, {0.5f, 0}, {-300, 90}, "HOME",
      [completeRef] {
        if (completeRef) completeRef->Home();
      },
      Color{0.16f, 0.5f, 0.78f, 1});

  GameObject* gameOverPanel = nullptr;
  auto& over = endPanel<GameOverUI>(c, "GameOver", Color{0.35f, 0.05f, 0.05f, 0.92f}, "GAME OVER",
                                    gameOverPanel);
  Text& hint = caption(gameOverPanel, "Hint", {900, 60}, {0.5f, 0.5f}, {0, 40}, "", 34);
  auto& hints = hint.gameObject().addComponent<GameOverHints>();
  hints.text = {"Obstacles wear the truck down: steer round the orange boxes",
                "Green rings and stars add to your score"};
  Ref<GameOverUI> overRef = &over;
  kit::hudButton("ReplayBtn", gameOverPanel, {260, 100}, {0.5f, 0}, {160, 90}, "REPLAY", [overRef] {
    if (overRef) overRef->Replay();
  });
  kit::hudButton("HomeBtn", gameOverPanel, {260, 100}, {0.5f, 0}, {-160, 90}, "HOME", [overRef] {
    if (overRef) overRef->Home();
  });

  kit::TextPanel crash =
      kit::textPanel("CrashPopUp", c, {900, 520}, {0.5f, 0.5f}, {0, -110},
                     Color{0.1f, 0.1f, 0.15f, 0.92f}, "SECOND CHANCE", "Watch a video to continue");
  crash.panel->setActive(false);
  auto& crashPopUp = crash.panel->addComponent<CrashPopUP>();
  crashPopUp.msg = crash.body;
  Ref<CrashPopUP> crashRef = &crashPopUp;
  kit::hudButton("ContinueBtn", crash.panel, {300, 100}, {0.5f, 0}, {170, 80}, "CONTINUE",
                 [crashRef] {
                   if (crashRef) crashRef->WatchVideoToContinue();
                 });
  kit::hudButton("BackBtn", crash.panel, {300, 100}, {0.5f, 0}, {-170, 80}, "GIVE UP", [crashRef] {
    if (crashRef) crashRef->BackBtn();
  });

  GameObject* pausePanel = nullptr;
  auto& pauseUi =
      endPanel<BaseUI>(c, "Pause", Color{0.1f, 0.1f, 0.2f, 0.92f}, "PAUSED", pausePanel);
  Ref<BaseUI> pauseRef = &pauseUi;
  kit::hudButton("ResumeBtn", pausePanel, {260, 100}, {0.5f, 0}, {300, 90}, "RESUME", [pauseRef] {
    if (pauseRef) pauseRef->Resume();
  });
  kit::hudButton("ReplayBtn", pausePanel, {260, 100}, {0.5f, 0}, {0, 90}, "REPLAY", [pauseRef] {
    if (pauseRef) pauseRef->Replay();
  });
  kit::hudButton("HomeBtn", pausePanel, {260, 100}, {0.5f, 0}, {-300, 90}, "HOME", [pauseRef] {
    if (pauseRef) pauseRef->Home();
  });
  kit::hudButton("ControlsBtn", pausePanel, {300, 90}, {0.5f, 0.5f}, {0, 40}, "CONTROLS",
                 [pauseRef] {
                   if (pauseRef) pauseRef->VehicleSettingsClicked();
                 });

  // The control-scheme hint, cloned by the UI manager on the first level ever and by the
  // CONTROLS button; its text follows the steering scheme.
  kit::TextPanel controls = kit::textPanel("ControlsPopUp", c, {1000, 480}, {0.5f, 0.5f}, {0, 0},
                                           Color{0.05f, 0.2f, 0.3f, 0.92f}, "CONTROLS", "");
  ui.controlsText = controls.body;
  ui.controlsButtonsText =
      "Hold GO to drive, BRAKE to slow and reverse,\n< and > to steer. Arrow keys work too.\n"
      "TILT or BUTTONS chooses how to steer.";
  ui.controlsTiltText =
      "Hold GO to drive, BRAKE to slow and reverse,\ntilt the device to steer. "
      "Arrow keys tilt too.\nTILT or BUTTONS chooses how to steer.";
  Ref<UIManager> uiRef = &ui;
  kit::hudButton("OkBtn", controls.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK", [uiRef] {
    if (uiRef) uiRef->CloseControlsPopUp();
  });
  // The scheme is chosen on the hint itself (VehicleSettings); the copy on screen answers.
  controls.panel->addComponent<VehicleSettings>();
  for (const auto& [name, caption, scheme, x] :
       {std::tuple{"TiltBtn", "TILT", "tilt", -330.0f},
        std::tuple{"ButtonsBtn", "BUTTONS", "buttons", 330.0f}}) {
    std::string chosen = scheme;
    kit::hudButton(name, controls.panel, {260, 90}, {0.5f, 0}, {x, 70}, caption, [uiRef, chosen] {
      if (auto* settings = findObjectOfType<VehicleSettings>()) settings->ControlSelection(chosen);
      if (uiRef) uiRef->CloseControlsPopUp();
    });
  }
  controls.panel->setActive(false);

  GameObject* pauseBtn = kit::hudButton(
      "PauseBtn", c, {130, 110}, {1, 1}, {-80, -190}, "II",
      [uiRef] {
        if (uiRef) uiRef->GamePause();
      },
      kHudControl);
  ui.pauseBtn = pauseBtn;
  GameObject* vehiclesBtn = kit::hudButton(
      "VehiclesBtn", c, {260, 90}, {1, 1}, {-300, -190}, "CONTROLS",
      [uiRef] {
        if (uiRef) uiRef->ShowControlsPopUp();
      },
      kHudControl);

  ui.gameOver = gameOverPanel;
  ui.levelComplete = levelCompletePanel;
  ui.pause = pausePanel;
  ui.controlSettings = controls.panel;
  ui.taskTimerPanel = timer.panel;
  ui.gameTotalTask_txt = &objective;
  ui.VehicleControlsPanel = hudObject;
  ui.taskDesPanel = &slide;
  ui.msgTaskDoing = dialogue.body;
  ui.crashedImg = crashed;
  ui.TimeOutImg = timeOut;
  ui.CivilianCountPanel = hud.civilianPanel;
  ui.crashPopUp = crash.panel;
  ui.mainCam = camera;
  ui.vehiclesBtn = vehiclesBtn;
  timerLabel.uiManager = &ui;
  scene.uiManager = &ui;

  // Vehicles: every one of vehicles.json, all at the chosen level's start.
  GameObject* cars = GameObject::create("Vehicles", gamePlay);
  GameObject* starEffect = makeObject("StarEffect", nullptr, {0, -50, 0});
  auto& sparkle = starEffect->addComponent<ParticleEmitter>();
  sparkle.rate = 40;
  // The skinned characters: the riders in the trucks, the levels' soldiers and civilians,
  // and the intro's people.
  LevelCharacters characters(CharacterLooks::load(Content::file("characters.json")),
                             LevelActorSettings::load(Content::file("characters_level.json")),
                             UIController::SelectedMissionMode);
  levelCharacters = &characters;
  int vehicleIndex = 0;
  for (const VehicleData& v : vehicles()) {
    BuiltTruck truck = buildTruck(v, chosen.start, chosen.startYaw);
    // The truck wears the sticker design chosen for it in the garage.
    if (auto* stickers = truck.root->getComponent<Stickers>();
        stickers != nullptr && !stickers->matList.empty()) {
      int n = static_cast<int>(stickers->matList.size());
      int design = Prefs::current().getInt(PrefKeys::stickerDesign(vehicleIndex), 0);
      stickers->StickersTexturesChange(((design % n) + n) % n);
    }
    ++vehicleIndex;
    truck.root->transform().setParent(&cars->transform());
    truck.root->setActive(false);
    auto* player = truck.root->getComponent<PlayerController>();
    if (player != nullptr) {
      player->arrowPointer = arrowPointer(truck.root);
      player->totalHeath = chosen.health;
      player->progressbarparent = hud.paintBar;
      player->progressbarchild = hud.paintFill;
      player->HeathText = hud.health;
      player->HeathImage = hud.healthBar;
      player->starParticlesEffect = starEffect;
      player->Soldiers_intruck =
          squad("Soldiers_intruck", truck.root, truck.cargo, "soldier", 0.6f);
      player->Gorillas_intruck = squad("Gorillas_intruck", truck.root, truck.cargo, "ape", 0.6f);
      auto& captures = truck.root->addComponent<CiviliansEnableDisable>();
      captures.levelCompleteFader = hud.captureFill;
      captures.humans = hud.caughtEntries;
    }
    scene.cars.push_back(truck.root);
  }
  // The camera follows the vehicle that will be enabled, even while the intro holds it.
  int chosenCar = Prefs::current().getInt(PrefKeys::selectedVehicle, 0);
  if (chosenCar < 0 || chosenCar >= static_cast<int>(scene.cars.size())) chosenCar = 0;
  GameObject* car = scene.cars[static_cast<std::size_t>(chosenCar)].get();
  driver.target = &car->transform();
  driver.carScript = car->getComponent<VehicleControl>();
  driver.myRigidbody = car->getComponent<Rigidbody>();

  // Levels: thirty slots, mode by mode.
  GameObject* levels = GameObject::create("Levels", gamePlay);
  hud.civiliansDone = levelCompletePanel;
  for (int s = 0; s < 30; ++s) {
    GameObject* level = buildLevel(slots[static_cast<std::size_t>(s)], levels, s, hud.time,
                                   hud.civilians, hud.civiliansDone);
    scene.levels.push_back(level);
  }

  GameObject* managerObject = GameObject::create("LevelManager");
  LevelManager& manager = managerObject->addComponent<LevelManager>();
  manager.CarsList = scene.cars;
  manager.LevelList = scene.levels;
  manager.mainCamSkybox = &sky;
  manager.directionalLight = &sun;
  // The town, its per-mode dressing and the recovery of vehicles that leave it.
  Town town = buildGamePlayTown(manager, scene.cars);
  // The HUD's minimap of the town, the truck, its route and target (it only reads them).
  buildMinimap(hudObject, town.data, &car->transform());
  scene.levelManager = &manager;

  // The intro cut-scene's objects and its skip button.
  GameObject* introPanel = hidden("IntroPanel");
  IntroData introData;
  if (auto e = loadIntro(folder / "intro.json", introData)) Log::error(e->text());
  std::map<std::string, GameObject*> shots;
  // The intro's cameras draw the mode's sky, as the driving camera does.
  MaterialRef introSky;
  int skyIndex = UIController::SelectedMissionMode - 1;
  if (skyIndex >= 0 && skyIndex < static_cast<int>(manager.skyList.size()))
    introSky = manager.skyList[static_cast<std::size_t>(skyIndex)];
  for (const LevelObjectData& d : introData.objects) {
    GameObject* o = nullptr;
    if (d.kind.ends_with("Camera")) {
      o = cutInCamera(d.kind, introPanel, d);
      o->getComponent<Camera>()->depth = 6;
      if (introSky) o->addComponent<Skybox>().material = introSky;
    } else if (d.kind == "customer") {
      // A skinned civilian in its idle; the intro makes the character call and walk away.
      o = levelCharacters->standing("civilian", 0, d.at, introPanel);
      o->setName("Customer");
      o->transform().setEulerAngles({0, d.yaw, 0});
    } else if (d.kind.ends_with("Taxi")) {
      // A yellow cab: body, dark glass cabin, roof sign and four wheels.
      o = makeObject(d.kind, introPanel, d.at, {0, d.yaw, 0});
      makeShape("Body", o, SharedShapes::box({1.8f, 0.75f, 4.3f}), Color{1, 0.8f, 0.05f, 1},
                {0, 0.7f, 0});
      makeShape("Cabin", o, SharedShapes::box({1.6f, 0.6f, 2.2f}), Color{0.15f, 0.2f, 0.28f, 1},
                {0, 1.37f, -0.2f});
      makeShape("Sign", o, SharedShapes::box({0.7f, 0.22f, 0.3f}), Color{0.95f, 0.95f, 0.9f, 1},
                {0, 1.78f, -0.2f});
      for (float z : {1.35f, -1.35f}) {
        for (float x : {0.85f, -0.85f})
          makeShape("Wheel", o, SharedShapes::cylinder(0.34f, 0.28f, 16),
                    Color{0.06f, 0.06f, 0.06f, 1}, {x, 0.34f, z}, {0, 0, 90});
      }
      if (d.kind == "secondTaxi") o->setActive(false);
    } else if (d.kind == "endPoint") {
      o = hidden("Femeale_EndPoint", introPanel);
      o->transform().setPosition(d.at);
      levelCharacters->standing("civilian", 0, Vec3(0), o)->setName("Figure");
    }
    if (o != nullptr) shots[d.kind] = o;
  }
  auto shot = [&shots](const char* kind) -> GameObject* {
    auto it = shots.find(kind);
    return it != shots.end() ? it->second : nullptr;
  };
  if (GameObject* first = shot("startCamera")) first->setActive(true);
  GameObject* ambience = GameObject::create("Camera", introPanel);
  auto& ambientSource = ambience->addComponent<AudioSource>();
  ambientSource.clip = Content::clip("horn");
  ambientSource.setEnabled(false);
  GameObject* skipCanvas = kit::makeCanvas("IntroUI");
  skipCanvas->transform().setParent(&introPanel->transform());
  skipCanvas->getComponent<Canvas>()->sortingOrder = 2;
  Ref<Task_1> introRef = &intro;
  // Top right, clear of the advert banner and the captions along the bottom.
  GameObject* skip =
      kit::hudButton("SkipBtn", skipCanvas, {240, 100}, {1, 1}, {-160, -90}, "SKIP", [introRef] {
        if (introRef) introRef->Skip_Button();
      });
  skip->setActive(false);
  introCaptions(skipCanvas);
  intro.Camera_Start = shot("startCamera");
  intro.Camera2 = shot("secondCamera");
  intro.Camera3 = shot("thirdCamera");
  intro.cameralast = shot("lastCamera");
  if (GameObject* customer = shot("customer")) intro.customer = &customer->transform();
  intro.Taxi1 = shot("firstTaxi");
  intro.Taxi2 = shot("secondTaxi");
  intro.Femeale_EndPoint = shot("endPoint");
  intro.Animation_Panel = introPanel;
  intro.SkipBtn = skip;
  intro.GamePlay_Panel = gamePlay;

  // The screen fader dips the world view; it draws under the interface, whose panels stay
  // readable and whose buttons stay pressable (an image on top would take every press).
  GameObject* faderCanvas = kit::makeCanvas("FaderCanvas");
  faderCanvas->getComponent<Canvas>()->sortingOrder = -1;
  GameObject* faderImage =
      kit::uiElement("Fader", faderCanvas, {0, 0}, {0, 0}, {0, 0}, Color{0, 0, 0, 0.0f});
  faderImage->getComponent<RectTransform>()->stretch();
  Image& fadeImage = faderImage->addComponent<Image>();
  fadeImage.color = Color{0, 0, 0, 0};
  faderImage->addComponent<ScreenFader>().FaderImage = &fadeImage;
  levelCharacters = nullptr;
  return scene;
}

}  // namespace ape
