#pragma once
// Minimap: a map in a corner of the gameplay HUD with the town's streets and parks, the
// truck as an arrow along its heading, the level's remaining direction points, the way
// along the roads to the current target and that target (the active task's marker, else
// the destination), pulled onto the map's edge when it lies beyond it; on a kidnapping
// level, the people still to catch.
//
// It only reads the scene (positions, the route's points, tagged targets): nothing of the
// game's rules or saved values depends on it. The map is a handful of flat interface
// rectangles under one panel, moved each frame; the way is looked up a few times a
// second.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "scenes/minimap_settings.h"
#include "scenes/town_data.h"
#include "scenes/town_road_graph.h"

namespace ape {

class Image;

class Minimap : public Behaviour {
 public:
  // What the map draws from: the town (streets, parks, the world's edge) and its roads.
  struct Town {
    TownData data;
    TownRoadGraph roads;
  };

  MinimapSettings settings;
  std::shared_ptr<const Town> town;
  Ref<Transform> truck;  // the vehicle the player drives
  // The interface pieces, children of this object, made by buildMinimap.
  std::vector<Ref<GameObject>> streets, parks, route, points, people;
  Ref<GameObject> target, targetRim, truckRim, truckBody, truckNose;

  // Lays the pieces out; nothing while no renderer draws the runtime (RenderOutput).
  void LateUpdate() override;

  // Seconds between two look-ups of the target and the way to it.
  static constexpr float kRouteInterval = 0.25f;

 private:
  void findRoute(Vec2 from);

  float nextRouteAt_ = 0;
  std::vector<Vec2> way_;                // ground points from the truck to the last stop
  std::vector<Vec2> wayPoints_;          // the route's remaining direction points
  std::optional<Vec2> goal_;             // the current target
  std::vector<Ref<GameObject>> humans_;  // the people a kidnapping level counts
};

// Builds the minimap under `hudCanvas` from data/minimap.json (a fault is logged and the
// defaults stand), kept off the house banner's strip on its edge; nothing (nullptr) when
// the file turns it off. Call inside a build scope.
GameObject* buildMinimap(GameObject* hudCanvas, const TownData& town, Transform* truck);

// The same with settings given (tests).
GameObject* buildMinimap(GameObject* hudCanvas, const TownData& town, Transform* truck,
                         const MinimapSettings& settings, bool bannerAtTop);

}  // namespace ape
