/*
 * Turns level data into scene objects. Each object's kind is looked up in a table of builders,
 * which hang shapes, triggers and tags under a given parent and, for some kinds, also record the
 * result in the Level component. buildLevel works in a fixed order, the level's own objects, then
 * the tasks, then the route, because later steps look up what earlier ones stored, such as
 * FinalDestinationPanel. The character kinds draw on a pointer shared by the whole file, which
 * setLevelCharacters has to set before building starts. levelsBySlot comes before all this and
 * supplies the data for each slot.
 */
#include "scenes/level_objects.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "actors/level_characters.h"
#include "mission/direction_arrow.h"
#include "mission/task_objective.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/gameplay_scene.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_shapes.h"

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
  // Needs levelCharacters to be set, since the members are made through it.
  GameObject* o = hidden(name, parent);
  // `at` is local to the parent, so it matches a level file's world position as long as the parent
  // sits unturned at the origin.
  o->transform().setLocalPosition(at);
  for (int i = 0; i < 3; ++i) {
    // The spacing shrinks with the bodies: at scale 1 the members stand at x = -0.9, 0 and 0.9, at
    // scale 0.5 at -0.45, 0 and 0.45.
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
  // The quarter turn about X lays the torus flat; without it the ring would stand upright, as the
  // one in greenRingKind does.
  makeShape("Mark", o, SharedShapes::torus(3.6f, 0.25f), color, {0, 0.15f, 0}, {90, 0, 0});
  // The volume is 4 high and centred 2 up, so it reaches from the ground to 4 m; it turns with the
  // ring's yaw.
  return makeTrigger(o, {7, 4, 9}, {0, 2, 0});
}

// A gate frame across the road. The truck passing the gate's own volume sets the camera
// hold; a second volume 10 m beyond, with the other gate's tag, releases it again (the
// gameplay turns the hold off when a gate of the other kind is met).
void gate(GameObject* parent, const LevelObjectData& d, const char* tag, const char* exitTag,
          Color color) {
  // The frame itself is named after the tag but not tagged: the tags go on the two trigger objects
  // below it.
  GameObject* o = makeObject(tag, parent, d.at, {0, d.yaw, 0});
  for (float x : {-4.5f, 4.5f})
    makeShape("Post", o, SharedShapes::box({0.6f, 6, 0.6f}), color, {x, 3, 0});
  // The beam's 9.6 m span the posts' outer edges (4.5 + 0.3 on either side), and its underside at
  // 5.8 m sinks a little into their 6 m tops, leaving no gap.
  makeShape("Beam", o, SharedShapes::box({9.6f, 0.8f, 0.8f}), color, {0, 6.2f, 0});
  GameObject* entry =
      makeTrigger(makeObject(std::string(tag) + "Entry", o), {8, 5, 2}, {0, 2.5f, 0});
  entry->setTag(tag);
  // The 10 m run along the gate's own Z axis, so the exit turns with the gate: at a yaw of 90 it
  // lies along the world's X axis. A gate therefore has to face the way the truck drives for the
  // exit to come second.
  GameObject* exit =
      makeTrigger(makeObject(std::string(tag) + "Exit", o, {0, 0, 10}), {8, 5, 2}, {0, 2.5f, 0});
  exit->setTag(exitTag);
}

// Places the camera in world space, then turns it towards lookAt if the data gives one. The order
// matters because the direction is worked out from where the camera stands. The object's yaw is
// not used, so without lookAt the camera keeps its default heading.
GameObject* cutInCamera(const std::string& name, GameObject* parent, const LevelObjectData& d) {
  GameObject* o = hidden(name, parent);
  o->transform().setPosition(d.at);
  if (d.hasLookAt) o->transform().lookAt(d.lookAt);
  o->addComponent<Camera>().depth = 5;
  return o;
}

// Empty text adds no component at all, so an object has a TaskObjective only when there is a line
// to show.
void withObjective(GameObject* o, const std::string& text) {
  if (!text.empty()) o->addComponent<TaskObjective>().text = text;
}

using KindBuilder = std::function<void(const LevelObjectData&, GameObject*, Level&)>;

void paintRingKind(const LevelObjectData& d, GameObject* p, Level&) {
  parkingRing("YellowRing_Paint", p, d, kYellow);
}

void lifterRingKind(const LevelObjectData& d, GameObject* p, Level&) {
  GameObject* ring = parkingRing("YellowRing_Lifter", p, d, Color{1, 0.6f, 0.1f, 1});
  GameObject* lift = makeObject("Lifter", p, d.at, {0, d.yaw, 0});
  // The platform reaches 2 m to either side and the columns' inner faces stand at 2.4 m, so they
  // flank it without touching.
  makeShape("Platform", lift, SharedShapes::box({4, 0.2f, 7}), Color{0.5f, 0.5f, 0.55f, 1},
            {0, 0.1f, 0});
  for (float x : {-2.6f, 2.6f})
    makeShape("Column", lift, SharedShapes::box({0.4f, 3.5f, 0.4f}), Color{0.9f, 0.5f, 0.1f, 1},
              {x, 1.75f, 0});
  (void)ring;
}

void oilRingKind(const LevelObjectData& d, GameObject* p, Level&) {
  parkingRing("YellowRing_Oil", p, d, Color{0.95f, 0.75f, 0.2f, 1});
  // The 4.5 m offset is along the level's X axis and does not turn with the yaw; only the pump
  // itself does. At yaw 0 the pump fills x = 4 to 5, just outside the ring's trigger, which ends
  // at 3.5.
  GameObject* pump = makeObject("OilPump", p, d.at + Vec3(4.5f, 0, 0), {0, d.yaw, 0});
  makeShape("Pump", pump, SharedShapes::box({1, 2, 1}), Color{0.15f, 0.15f, 0.2f, 1}, {0, 1, 0});
}

void paintGateKind(const LevelObjectData& d, GameObject* p, Level&) {
  gate(p, d, "PaintGate", "WashGate", Color{0.9f, 0.2f, 0.6f, 1});
}

void washGateKind(const LevelObjectData& d, GameObject* p, Level&) {
  gate(p, d, "WashGate", "PaintGate", Color{0.2f, 0.6f, 0.95f, 1});
}

// The move under the destination's panel depends on two things: buildLevel naming its parent
// "Objects", and the finalDestination entry coming before this one in the level's list, since
// builders run in list order. Inside a task the parent is the task itself, so the circle stays
// there and appears with the task.
void dropOffCircleKind(const LevelObjectData& d, GameObject* p, Level& level) {
  // Among the level's objects the circle appears with the final destination.
  if (p->name() == "Objects" && level.FinalDestinationPanel) p = level.FinalDestinationPanel.get();
  GameObject* o = makeObject("Circle", p, d.at);
  makeShape("Mark", o, SharedShapes::cylinder(3.0f, 0.05f), Color{0.95f, 0.95f, 0.95f, 1},
            {0, 0.05f, 0});
  // The destination's pad round the circle is white too: the objective sends the
  // squad to "the white circle".
  if (Transform* pad = p->transform().find("FinalDestination/Pad")) {
    pad->getComponent<MeshRenderer>()->material->color = Color{0.95f, 0.95f, 0.95f, 1};
  }
  makeTrigger(o, {4, 4, 4}, {0, 2, 0});
}

void targetMarkerKind(const LevelObjectData& d, GameObject* p, Level&) {
  GameObject* o = makeObject("TargetMarker", p, d.at);
  o->setTag("TargetTask");
  // Half a turn about X points the cone's tip down at the spot from 7 m up. The marker has no
  // trigger of its own, only the tag on its parent object.
  makeShape("Cone", o, SharedShapes::cone(0.8f, 1.6f), kYellow, {0, 7, 0}, {180, 0, 0});
}

// The ring stands upright across the driving direction set by the yaw, and its trigger is a slab
// just 1 m thick. Centred 3.2 m up and 5 m tall, that slab covers heights from 0.7 to 5.7 m.
void greenRingKind(const LevelObjectData& d, GameObject* p, Level&) {
  GameObject* o = makeShape("GreenRing", p, SharedShapes::torus(3.0f, 0.3f), kGreen,
                            d.at + Vec3(0, 3.2f, 0), {0, d.yaw, 0});
  o->setTag("GreenPointer");
  makeTrigger(o, {5, 5, 1});
}

// The outer object gives the place, while the tag and the trigger sit together on the visible
// star. Raised by 1.5 m, the 3 m high trigger starts right at the height the level file gives. The
// low segment counts make the sphere look like a cut gem.
void starKind(const LevelObjectData& d, GameObject* p, Level&) {
  GameObject* pickUp = makeObject("StarPickUp", p, d.at + Vec3(0, 1.5f, 0));
  GameObject* star =
      makeShape("Star", pickUp, SharedShapes::sphere(0.6f, 6, 5), Color{1, 0.9f, 0.2f, 1});
  star->setTag("Star");
  makeTrigger(star, {2, 3, 2});
}

void obstacleKind(const LevelObjectData& d, GameObject* p, Level&) {
  kit::makeSolid("Obstacle", p, d.size, d.at + Vec3(0, d.size.y / 2, 0),
                 Color{0.85f, 0.4f, 0.15f, 1}, {0, d.yaw, 0}, "Hurdles");
}

// The names are part of the contract: dropOffCircleKind looks up "FinalDestination/Pad" and
// buildRoute "FinalDestination" below this panel, and both find nothing if these are renamed. The
// panel stays hidden until shown, and its objective line falls back to a standard one when the
// file has none.
void finalDestinationKind(const LevelObjectData& d, GameObject* p, Level& level) {
  GameObject* panel = hidden("FinalDestinationPanel", p);
  withObjective(panel, d.text.empty() ? "Drive to the green destination" : d.text);
  GameObject* o = makeObject("FinalDestination", panel, d.at);
  o->setTag("FinalDestination");
  makeShape("Pad", o, SharedShapes::cylinder(5.0f, 0.06f), kGreen, {0, 0.05f, 0});
  makeShape("Beacon", o, SharedShapes::cylinder(0.3f, 8), Color{0.3f, 1, 0.4f, 1}, {0, 4, 0});
  makeTrigger(o, {8, 4, 8}, {0, 2, 0});
  // One field holds the panel, so a second finalDestination in the same level would replace the
  // first here.
  level.FinalDestinationPanel = panel;
}

void finalDestinationLastKind(const LevelObjectData& d, GameObject* p, Level& level) {
  GameObject* o = hidden("FinalDestinationLast", p);
  o->transform().setPosition(d.at);
  makeShape("Flag", o, SharedShapes::box({0.15f, 5, 0.15f}), Color{0.9f, 0.9f, 0.9f, 1},
            {0, 2.5f, 0});
  // Centred at x = 1 with a width of 2, the cloth starts at the pole; its top edge, 4.4 + 0.6,
  // meets the pole's top at 5 m.
  makeShape("Cloth", o, SharedShapes::box({2, 1.2f, 0.05f}), Color{0.9f, 0.1f, 0.1f, 1},
            {1, 4.4f, 0});
  level.FinalDestinationLast = o;
}

void pickUpCameraKind(const LevelObjectData& d, GameObject* p, Level& level) {
  level.Camera_IstPoint = cutInCamera("Camera_IstPoint", p, d);
}

void dropOffCameraKind(const LevelObjectData& d, GameObject* p, Level& level) {
  level.Camera_LastPoint = cutInCamera("Camera_LastPoint", p, d);
}

void boardingSquadKind(const LevelObjectData& d, GameObject* p, Level& level) {
  level.Soldier_IN = squad("Soldier_IN", p, d.at, "soldier");
}

void leavingSquadKind(const LevelObjectData& d, GameObject* p, Level& level) {
  level.Soldier_Out = squad("Soldier_Out", p, d.at, "soldier");
}

// Adds nothing while no LevelCharacters is set, and so does the civilian kind below.
void armyManKind(const LevelObjectData& d, GameObject* p, Level& level) {
  if (levelCharacters) levelCharacters->armyMan(d.at, p, level);
}

void civilianKind(const LevelObjectData& d, GameObject* p, Level&) {
  if (levelCharacters) levelCharacters->civilian(d.at, d.yaw, p);
}

// One entry per kind of level object: what the kind becomes in the scene.
const std::map<std::string, KindBuilder, std::less<>>& kindTable() {
  // Built once, on the first call, and shared from then on. The keys are the kind strings of the
  // level files, so changing one here cuts off every file that uses it.
  static const std::map<std::string, KindBuilder, std::less<>> table = {
      {"paintRing", paintRingKind},
      {"lifterRing", lifterRingKind},
      {"oilRing", oilRingKind},
      {"paintGate", paintGateKind},
      {"washGate", washGateKind},
      {"dropOffCircle", dropOffCircleKind},
      {"targetMarker", targetMarkerKind},
      {"greenRing", greenRingKind},
      {"star", starKind},
      {"obstacle", obstacleKind},
      {"finalDestination", finalDestinationKind},
      {"finalDestinationLast", finalDestinationLastKind},
      {"pickUpCamera", pickUpCameraKind},
      {"dropOffCamera", dropOffCameraKind},
      {"boardingSquad", boardingSquadKind},
      {"leavingSquad", leavingSquadKind},
      {"armyMan", armyManKind},
      {"civilian", civilianKind},
  };
  return table;
}

}  // namespace

// Only the pointer is kept, so the caller's object has to live until building is over; passing
// null afterwards keeps a stale pointer from being used.
void setLevelCharacters(LevelCharacters* characters) {
  levelCharacters = characters;
}

// Opens the file's own squad() to other code, under the same condition: setLevelCharacters has to
// come first.
GameObject* characterSquad(const std::string& name, GameObject* parent, const Vec3& at,
                           const std::string& kind, float scale) {
  return squad(name, parent, at, kind, scale);
}

GameObject* cutInCameraObject(const std::string& name, GameObject* parent,
                              const LevelObjectData& d) {
  return cutInCamera(name, parent, d);
}

// Builds a single object outside buildLevel's loops. An unknown kind returns false and leaves the
// scene untouched. The parent's name counts here as well, because dropOffCircleKind checks it.
bool buildLevelObject(const LevelObjectData& data, GameObject* parent, Level& component) {
  const auto& table = kindTable();
  auto it = table.find(data.kind);
  if (it == table.end()) return false;
  it->second(data, parent, component);
  return true;
}

namespace {

// The route: waypoints under the first child of the route object, each with a trigger
// tagged "Direction" and a chevron to see it by.
void buildRoute(const LevelData& data, GameObject* levelObject, Level& level) {
  GameObject* route = makeObject("Route", levelObject);
  // Made before anything else under the route, which keeps it the first child. The points below it
  // follow the file's order, Point0 first.
  GameObject* points = makeObject("Points", route);
  // One four-sided cone shared by all the points, so a long route needs no extra meshes.
  MeshRef chevron = SharedShapes::cone(0.6f, 1.2f, 4);
  for (std::size_t i = 0; i < data.route.size(); ++i) {
    GameObject* point = makeObject("Point" + std::to_string(i), points, data.route[i]);
    point->setTag("Direction");
    makeShape("Chevron", point, chevron, Color{0.3f, 0.7f, 1, 1}, {0, 4, 0}, {180, 0, 0});
    makeTrigger(point, {10, 5, 10}, {0, 2.5f, 0});
  }
  DirectionArrow& arrow = route->addComponent<DirectionArrow>();
  // Works because the objects and tasks have been built by now. A level without a final
  // destination leaves the arrow's Destination unset.
  if (level.FinalDestinationPanel) {
    if (Transform* dest = level.FinalDestinationPanel->transform().find("FinalDestination")) {
      arrow.Destination = &dest->gameObject();
    }
  }
}

}  // namespace

GameObject* buildLevel(const LevelData& data, GameObject* levels, int slot,
                       const Ref<Text>& timeText, const Ref<Text>& civiliansText,
                       const Ref<GameObject>& civiliansDone) {
  // Slots count from 0 and names from 1, so slot 0 becomes "Level1". The object starts hidden,
  // which lets all levels be built ahead and one be shown when chosen.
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
  // Runs in the file's order, which matters to builders that look for something made earlier. A
  // kind missing from the table is passed over without a message.
  for (const LevelObjectData& d : data.objects) {
    auto it = table.find(d.kind);
    if (it != table.end()) it->second(d, props, level);
  }
  GameObject* tasks = makeObject("Tasks", o);
  for (std::size_t t = 0; t < data.tasks.size(); ++t) {
    // Each task is a hidden parent for its own objects, so showing the task shows them all
    // together with its objective.
    GameObject* task = hidden("Task" + std::to_string(t), tasks);
    withObjective(task, data.tasks[t].objective);
    for (const LevelObjectData& d : data.tasks[t].objects) {
      auto it = table.find(d.kind);
      if (it != table.end()) it->second(d, task, level);
    }
    // TaskList keeps the file's order: entry 0 is "Task0".
    level.TaskList.push_back(task);
  }
  // Comes last because the arrow needs the destination stored above. A level without route points
  // gets no arrow at all.
  if (!data.route.empty()) buildRoute(data, o, level);
  // The quota line goes on the level object itself rather than on a task; with 5 civilians it
  // reads "Run into 5 humans".
  if (data.kidnapping) withObjective(o, "Run into " + std::to_string(data.civilians) + " humans");
  return o;
}

// The level file of every slot; a slot without its own file plays the layout of the
// first level of its mode (or of the first level there is), so every menu choice loads.
std::vector<LevelData> levelsBySlot(const std::filesystem::path& folder) {
  LevelSet set = loadLevels(folder);
  // A file that cannot be read costs only its own slot: the fault is logged and the remaining
  // levels are still used.
  for (const DataFileError& e : set.faults)
    Log::error(e.text());
  std::vector<LevelData> slots(30);
  std::vector<bool> given(30, false);
  for (const LevelData& l : set.levels) {
    // The index has to fall within the thirty slots, as it is used unchecked. Should two files
    // claim the same mode and level, the later one in the set wins.
    int slot = LevelManager::levelIndex(l.mode, l.level);
    slots[static_cast<std::size_t>(slot)] = l;
    given[static_cast<std::size_t>(slot)] = true;
  }
  // With no level at all there is nothing to copy, and front() below needs at least one; the
  // caller then gets thirty default levels.
  if (set.levels.empty()) return slots;
  for (int s = 0; s < 30; ++s) {
    if (given[static_cast<std::size_t>(s)]) continue;
    // Integer division finds the first slot of the mode: slot 17 gives 10. If slot 10 has a file,
    // slot 17 gets a copy of it; if not, it gets the first level of the sorted set. `given` stays
    // unchanged here, so a filled-in slot is not mistaken for one with its own file, and the copy
    // keeps the mode and level numbers of its source.
    int modeFirst = (s / 10) * 10;
    slots[static_cast<std::size_t>(s)] = given[static_cast<std::size_t>(modeFirst)]
                                             ? slots[static_cast<std::size_t>(modeFirst)]
                                             : set.levels.front();
  }
  return slots;
}

}  // namespace ape
