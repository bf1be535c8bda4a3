/*
 * Builds the town for a mission as a tree of game objects and gives the level manager what it
 * needs to change the town's look. Geometry is first gathered in one mesh batch, then turned into
 * objects, of which the ground, hills and foliage are remembered in the Town. Traffic and walkers
 * are added under the same root. Dressing comes after building, because it passes those remembered
 * objects on along with sky, light, fog and materials for all three modes. Modes count from 1 to 3
 * throughout.
 */
#include "scenes/town_builder.h"

#include <algorithm>

#include "actors/ai_agent.h"
#include "actors/character_builder.h"
#include "actors/character_looks.h"
#include "actors/traffic_car_builder.h"
#include "mission/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/device/cache_folder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "scenes/content.h"
#include "scenes/town_mesh_batch.h"
#include "scenes/town_parts.h"
#include "shell/run_state.h"
#include "vehicle/fall_recovery.h"

namespace ape {
namespace {

// Side of the regions the town's meshes are cut into (see TownMeshBatch): a few regions
// in view at a time, each drawn in one call per material.
constexpr float kRegionSize = 150.0f;

// The dressing used when the town file cannot be read.
std::vector<TownMode> fallbackModes() {
  // Fields not set here, such as foliageTexture, keep TownMode's defaults.
  auto mode = [](const char* name, Color skyTop, Color skyHorizon, Color light, Color fog,
                 Color ground, Color foliage, float fogStart, float fogEnd,
                 const char* groundTexture) {
    TownMode m;
    m.name = name;
    m.skyTop = skyTop;
    m.skyHorizon = skyHorizon;
    m.light = light;
    m.fog = fog;
    m.ground = ground;
    m.foliage = foliage;
    m.fogStart = fogStart;
    m.fogEnd = fogEnd;
    m.groundTexture = groundTexture;
    return m;
  };
  return {
      mode("Day", {0.3f, 0.5f, 0.9f, 1}, {0.86f, 0.91f, 0.97f, 1}, {1, 0.96f, 0.9f, 1},
           Color::white(), {0.42f, 0.52f, 0.34f, 1}, {0.25f, 0.5f, 0.2f, 1}, 150, 700, "grass"),
      mode("Desert", {0.42f, 0.6f, 0.85f, 1}, {0.93f, 0.82f, 0.62f, 1}, {1, 0.85f, 0.6f, 1},
           {0.9f, 0.78f, 0.58f, 1}, {0.82f, 0.68f, 0.45f, 1}, {0.55f, 0.52f, 0.28f, 1}, 70, 420,
           "concrete"),
      mode("Fog", {0.8f, 0.82f, 0.86f, 1}, {0.97f, 0.97f, 0.98f, 1}, {0.82f, 0.86f, 0.95f, 1},
           Color::white(), {0.9f, 0.92f, 0.95f, 1}, {0.86f, 0.9f, 0.92f, 1}, 8, 140, "concrete"),
  };
}

// The town's own modes are used only when there are exactly three; otherwise the whole fallback
// list stands in, never a mix. Out-of-range modes are clamped, so 0 gives the first and 7 the
// third. The reference may point into town, which must outlive it.
const TownMode& modeOf(const TownData& town, int mode) {
  static const std::vector<TownMode> fallback = fallbackModes();
  const std::vector<TownMode>& modes = town.modes.size() == 3 ? town.modes : fallback;
  return modes[static_cast<std::size_t>(std::clamp(mode, 1, 3) - 1)];
}

// The detail map of a material the mode dresses: the mode's own, else the town's.
std::string textureOf(const TownData& town, const std::string& material,
                      const std::string& modeTexture) {
  // An empty mode texture falls back to the texture of the town's material, and to an empty string
  // if the town has no such material.
  if (!modeTexture.empty()) return townTexture(modeTexture);
  auto it = town.materials.find(material);
  return it != town.materials.end() ? townTexture(it->second.texture) : "";
}

// The path of a traffic loop: the lane `lane` metres off each street's centre line, on the
// side away from the middle of the loop, turning at the lanes' crossings.
std::vector<Vec3> lanePath(const TownData& town, const TownTrafficLoop& loop) {
  // The loop needs at least one junction, as the middle is an average, and neighbouring junctions
  // must lie apart, or a leg has no direction.
  std::vector<Vec2> points;
  Vec2 middle{0.0f};
  for (int j : loop.junctions)
    middle += town.junctionAt(j);
  middle /= static_cast<float>(loop.junctions.size());
  std::size_t n = loop.junctions.size();
  auto offset = [&](std::size_t k) {  // the outward normal of leg k
    Vec2 a = town.junctionAt(loop.junctions[k]), b = town.junctionAt(loop.junctions[(k + 1) % n]);
    // side is d turned by a quarter and flipped if it points at the middle. For a leg from (0,0)
    // to (100,0) round the middle (50,50), side is first (0,1); its dot product with (0,-50) is
    // negative, so it becomes (0,-1). A lane of 2 then gives (0,-2).
    Vec2 d = glm::normalize(b - a), side{-d.y, d.x};
    if (glm::dot((a + b) * 0.5f - middle, side) < 0) side = -side;
    return side * loop.lane;
  };
  for (std::size_t k = 0; k < n; ++k) {
    // Adds the offsets of the two legs that meet here, which is where the lanes cross when the
    // streets are at right angles: offsets (0,-2) and (-2,0) at junction (0,0) give (-2,-2).
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at k = 0.
    Vec2 corner = town.junctionAt(loop.junctions[k]) + offset(k) + offset((k + n - 1) % n);
    points.push_back(corner);
  }
  std::vector<Vec3> path;
  for (Vec2 p : points)
    path.push_back({p.x, 0.0f, p.y});
  return path;
}

void addTraffic(const TownData& town, GameObject* root) {
  // Returning first means a town without traffic does not read the car settings file.
  if (town.traffic.empty()) return;
  TrafficCarBuilder builder(TrafficCarSettings::load(Content::file("characters_traffic.json")));
  for (const TownTrafficLoop& loop : town.traffic) {
    std::vector<Vec3> path = lanePath(town, loop);
    for (int c = 0; c < loop.cars; ++c) {
      // Each car starts at its own corner of the loop.
      std::vector<Vec3> turned = path;
      // Spreads the cars evenly over the corners: two cars on a loop of four corners start at
      // corners 0 and 2.
      std::size_t shift = static_cast<std::size_t>(c) * path.size() /
                          static_cast<std::size_t>(std::max(1, loop.cars));
      // Rotating changes only the starting corner; the order of the corners, and so the direction
      // of travel, stays the same.
      std::rotate(turned.begin(), turned.begin() + static_cast<long>(shift % path.size()),
                  turned.end());
      builder.build(turned, root);
    }
  }
}

void addWalkers(const TownData& town, GameObject* root) {
  if (town.walkers.empty()) return;
  CharacterBuilder builder(CharacterLooks::load(Content::file("characters.json")));
  for (const TownWalker& w : town.walkers) {
    GameObject* o = builder.build(w.look, root);
    o->setName("Walker");
    // A walker's loop must hold at least one point; the first is both the starting place and the
    // first waypoint.
    Vec2 start = w.loop.front();
    o->transform().setPosition({start.x, town.kerbHeight, start.y});
    auto& agent = o->addComponent<NavMeshAgent>();
    agent.speed = 1.4f;
    auto& patrol = o->addComponent<AIAgent>();
    patrol.patrolSpeed = 1.4f;
    patrol.minWaypointDistance = 0.8f;
    for (Vec2 p : w.loop)
      patrol.waypoints.push_back({p.x, town.kerbHeight, p.y});
  }
}

// Adds only the drawn ground, a square with side outerGround centred on the walled world. Its
// collider is made separately in buildTown and has its own size.
void addGround(const TownData& town, TownMeshBatch& batch, GameObject* root) {
  Vec2 mid = (town.worldMin + town.worldMax) * 0.5f;
  float half = town.outerGround * 0.5f;
  batch.flat("Ground", mid - Vec2(half), mid + Vec2(half), 0.0f);
  (void)root;
}

}  // namespace

Town buildTown(const TownData& data, int mode) {
  Town town;
  // The Town keeps its own copy of the data, which dressTown reads later.
  town.data = data;
  const TownMode& look = modeOf(data, mode);
  RenderSettingsState& render = RenderSettings::state();
  // Fog distances go into the shared render settings, so building a town changes them for
  // everything drawn, not just for this root.
  render.fogStart = look.fogStart;
  render.fogEnd = look.fogEnd;

  town.root = GameObject::create("Town");
  TownMeshBatch batch;
  batch.regionSize = kRegionSize;
  addTownMaterials(batch, data, look);
  addGround(data, batch, town.root);
  buildTownRoads(data, batch, town.root);
  buildTownBlocks(data, look, batch, town.root);
  buildTownLandmarks(data, batch, town.root);
  buildTownProps(data, look, batch, town.root);
  buildTownEdge(data, look, batch, town.root);
  GameObject* drawn = GameObject::create("Meshes", town.root);
  // All static geometry must be in the batch by now, since this call turns it into objects. The
  // result is keyed by material name, with a list for each because the meshes are cut into
  // regions.
  std::map<std::string, std::vector<GameObject*>> objects = batch.build(drawn);

  // The ground's collider spans the walled world; the tyres read it as street.
  Vec2 size = data.worldMax - data.worldMin, mid = (data.worldMin + data.worldMax) * 0.5f;
  GameObject* ground = GameObject::create("Ground", town.root);
  // The box is 2 high and centred at y = -1, so its top is at 0, level with the drawn ground. The
  // extra 4 carries it 2 past the world's bounds on each side.
  auto& collider = ground->addComponent<BoxCollider>(Vec3(size.x + 4, 2, size.y + 4));
  collider.setCenter({mid.x, -1, mid.y});
  ground->setTag("street");
  // The hills take the mode's ground material with the ground.
  for (const char* key : {"Ground", "Hills"}) {
    // A material that no mesh used has no entry, so each key is looked up rather than indexed.
    if (auto it = objects.find(key); it != objects.end())
      town.envBase.insert(town.envBase.end(), it->second.begin(), it->second.end());
  }
  if (auto it = objects.find("Foliage"); it != objects.end()) town.env = it->second;

  // The navigation surface is made only for walkers and set up before they are added. Without a
  // cache folder, cacheFolder is left as it was and only the shipped folder is set.
  if (!data.walkers.empty()) {
    GameObject* navObject = GameObject::create("NavMesh", town.root);
    auto& surface = navObject->addComponent<NavMeshSurface>();
    surface.settings.cellSize = 0.5f;
    surface.floorTopMax = 0.6f;
    if (auto cache = CacheFolder::path(); !cache.empty()) surface.cacheFolder = cache / "navmesh";
    surface.shippedFolder = Content::file("navmesh");
  }
  addTraffic(data, town.root);
  addWalkers(data, town.root);
  return town;
}

// Call it once for a given set of cars: the manager's lists are replaced on each call, but every
// call adds another FallRecovery to each car.
void dressTown(const Town& town, LevelManager& manager, const std::vector<Ref<GameObject>>& cars) {
  manager.skyList.clear();
  manager.lightColorList.clear();
  manager.envMat.clear();
  manager.envBaseMat.clear();
  // Each list gets one entry per mode in order, so index m - 1 is mode m in all of them. Keep the
  // pushes in step.
  for (int m = 1; m <= 3; ++m) {
    const TownMode& look = modeOf(town.data, m);
    MaterialRef sky = makeMaterial("Sky" + look.name);
    sky->skyTop = look.skyTop;
    sky->skyHorizon = look.skyHorizon;
    manager.skyList.push_back(sky);
    manager.lightColorList.push_back(look.light);
    MaterialRef foliage = makeMaterial("Foliage" + look.name, look.foliage);
    foliage->texture = textureOf(town.data, "Foliage", look.foliageTexture);
    manager.envMat.push_back(foliage);
    MaterialRef ground = makeMaterial("Ground" + look.name, look.ground);
    ground->texture = textureOf(town.data, "Ground", look.groundTexture);
    ground->underlay = true;
    manager.envBaseMat.push_back(ground);
  }
  // The desert colour is taken from mode 2 by position, not by name, so the order of the modes in
  // the town data matters.
  manager.fogDesertColor = modeOf(town.data, 2).fog;
  manager.fogColorList.clear();
  for (int m = 1; m <= 3; ++m)
    manager.fogColorList.push_back(modeOf(town.data, m).fog);
  // Objects and materials go in pairs: env holds the foliage objects that envMat is made for,
  // envBase the ground and hills for envBaseMat.
  manager.env.assign(town.env.begin(), town.env.end());
  manager.envBase.assign(town.envBase.begin(), town.envBase.end());

  // Each street becomes a straight line between its two junctions, and each car gets its own copy
  // of the list.
  std::vector<RoadLine> roads;
  for (const TownStreet& s : town.data.streets)
    roads.push_back({town.data.junctionAt(s.from), town.data.junctionAt(s.to)});
  for (const Ref<GameObject>& car : cars) {
    // Empty references in the list are skipped.
    if (!car) continue;
    FallRecovery& recovery = car->addComponent<FallRecovery>();
    recovery.roads = roads;
    recovery.worldMin = town.data.worldMin;
    recovery.worldMax = town.data.worldMax;
    recovery.belowHeight = town.data.recoverBelow;
  }
}

Town buildGamePlayTown(LevelManager& manager, const std::vector<Ref<GameObject>>& cars) {
  TownData data;
  if (auto e = loadTown(Content::file("town.json"), data)) {
    Log::error(e->text(), "; using a plain walled ground");
    // Starts again from defaults, so nothing a failed load may have left in data reaches the
    // builder.
    data = TownData{};
  }
  // Geometry is built for the selected mode alone, while dressTown prepares the looks of all
  // three.
  Town town = buildTown(data, RunState::SelectedMissionMode);
  dressTown(town, manager, cars);
  return town;
}

}  // namespace ape
