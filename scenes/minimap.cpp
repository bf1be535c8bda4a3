/*
 * Draws a town map on the HUD out of flat image pieces that are created once and then reused.
 * buildMinimap sets up the panel, copies the town and creates the pieces in the order they cover
 * each other. LateUpdate places or hides the moving pieces on each drawn frame, using a
 * MinimapView to turn ground positions into map positions and cut them at the edge. At intervals
 * it calls findRoute, which refreshes the way, direction points, goal and people that the frames
 * in between keep drawing.
 */
#include "scenes/minimap.h"

#include <algorithm>
#include <cmath>

#include "mission/direction_arrow.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_output.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/content.h"
#include "scenes/driving_hud.h"
#include "scenes/minimap_view.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

// Pool sizes: the longest way drawn and the most direction points shown at once.
constexpr int kRouteSegments = 48;
constexpr int kRoutePoints = 16;
// Further people are left out while this many are already on the map.
constexpr int kPeople = 16;

// Drops the height: world x and z become the x and y of a ground point.
Vec2 ground(const Vec3& p) {
  return {p.x, p.z};
}

// Shows `o` as a `size` rectangle centred on map point `at`, turned `degrees`.
void place(GameObject* o, Vec2 at, Vec2 size, float degrees = 0) {
  // The turn goes to the image's own rotation; the transform itself is only moved.
  if (o == nullptr) return;
  if (!o->activeSelf()) o->setActive(true);
  o->transform().setLocalPosition({at.x, at.y, 0});
  if (auto* rt = o->getComponent<RectTransform>()) rt->sizeDelta = size;
  if (auto* image = o->getComponent<Image>()) image->rotation = degrees;
}

void hide(GameObject* o) {
  if (o != nullptr && o->activeSelf()) o->setActive(false);
}

// A ground rectangle on the map, cut to the map's edge; hidden when nothing is left.
void placeArea(GameObject* o, const MinimapView& view, Vec2 min, Vec2 max, float thinnest) {
  // The corners are sorted again after mapping, so the rectangle holds whichever way the map's
  // axes run.
  Vec2 a = view.toMap(min), b = view.toMap(max);
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  for (int axis = 0; axis < 2; ++axis) {
    // Widens a too thin side evenly about its centre: with thinnest 3 and a mapped width of 2,
    // each edge moves out by 0.5. This comes before the clipping so that the widened strip is cut
    // as well.
    float grow = thinnest - (hi[axis] - lo[axis]);
    if (grow > 0) {
      lo[axis] -= grow * 0.5f;
      hi[axis] += grow * 0.5f;
    }
  }
  if (!view.clipRect(lo, hi)) {
    hide(o);
    return;
  }
  place(o, (lo + hi) * 0.5f, hi - lo);
}

// Counted from the positive x axis: (1, 0) gives 0 and (0, 1) gives 90.
float degreesOf(Vec2 d) {
  return std::atan2(d.y, d.x) * math::kRad2Deg;
}

// Starts hidden at a size of 1 by 1; place() gives it its real size and shows it.
GameObject* piece(const std::string& name, GameObject* parent, Color color) {
  GameObject* o = GameObject::create(name, parent);
  o->addComponent<RectTransform>(Vec2(1, 1), Vec2(0.5f, 0.5f));
  o->addComponent<Image>().color = color;
  o->setActive(false);
  return o;
}

}  // namespace

// Rebuilds all the route data from scratch. A marked task is the only stop; otherwise the stops
// are the direction points followed by the destination. The points are collected in both cases, so
// their dots show during a task too. Without a town the goal and points are still set, but the way
// stays empty.
void Minimap::findRoute(Vec2 from) {
  way_.clear();
  wayPoints_.clear();
  goal_.reset();
  // The active task's marker comes first; once no task is marked, the route's remaining
  // points lead on to the destination (shown once the level reveals it).
  humans_.clear();
  for (GameObject* o : GameObject::findGameObjectsWithTag("Human"))
    humans_.emplace_back(o);
  GameObject* task = GameObject::findWithTag("TargetTask");
  GameObject* destination = GameObject::findWithTag("FinalDestination");
  if (DirectionArrow* arrow = DirectionArrow::instance.get()) {
    // From the point handed out last (the pointer's target) on; one the truck went past
    // without touching stays behind.
    const std::vector<Ref<Transform>>& list = arrow->directionPoints;
    // A currentPointNumber of 3 starts at index 2, and 0 is held at index 0 instead of going
    // negative.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, arrow->currentPointNumber - 1));
         i < list.size(); ++i) {
      const Ref<Transform>& p = list[i];
      if (p && p->gameObject().activeInHierarchy()) wayPoints_.push_back(ground(p->position()));
    }
  }
  std::vector<Vec2> stops;
  if (task != nullptr) {
    goal_ = ground(task->transform().position());
    stops.push_back(*goal_);
  } else {
    stops = wayPoints_;
    if (destination != nullptr) {
      goal_ = ground(destination->transform().position());
      stops.push_back(*goal_);
    }
  }
  if (!town) return;
  Vec2 at = from;
  way_.push_back(at);
  for (Vec2 stop : stops) {
    std::optional<TownRoadGraph::Way> leg = town->roads.way(at, stop);
    if (leg) {
      // The leg's first point is skipped because way_ already ends there. When the road graph
      // finds no way, a straight line to the stop stands in.
      way_.insert(way_.end(), leg->points.begin() + 1, leg->points.end());
    } else {
      way_.push_back(stop);
    }
    at = stop;
  }
  // A lone starting point means there were no stops, so there is nothing to draw.
  if (way_.size() < 2) way_.clear();
}

void Minimap::LateUpdate() {
  // Without a renderer (headless) nobody sees the map: its layout is all this does.
  if (!truck || !town || !RenderOutput::drawing(gameObject().runtime())) return;
  const MinimapSettings& s = settings;
  MinimapView view(town->data.worldMin, town->data.worldMax, s.size, s.metresAcross);
  Vec2 here = ground(truck->position());
  view.follow(here);

  const TownData& data = town->data;
  // Streets reach half a road width past both junctions, so crossing streets meet without a notch.
  // Junctions (0, 0) and (100, 0) with a width of 10 give a rectangle from (-5, -5) to (105, 5). A
  // slanting street would be drawn as its whole bounding box.
  float half = data.roadWidth * 0.5f;
  for (std::size_t i = 0; i < streets.size() && i < data.streets.size(); ++i) {
    Vec2 a = data.junctionAt(data.streets[i].from), b = data.junctionAt(data.streets[i].to);
    placeArea(streets[i].get(), view, glm::min(a, b) - Vec2(half), glm::max(a, b) + Vec2(half),
              s.streetWidthMin);
  }
  std::size_t park = 0;
  for (const TownArea& block : data.blocks) {
    if (block.kind != "park" || park >= parks.size()) continue;
    placeArea(parks[park++].get(), view, block.min, block.max, 0);
  }

  // Tag searches and road look-ups are spaced out rather than done each frame. Unscaled time keeps
  // them going when game time is slowed or stopped.
  if (Time::unscaledTime() >= nextRouteAt_) {
    findRoute(here);
    nextRouteAt_ = Time::unscaledTime() + kRouteInterval;
  } else if (!way_.empty()) {
    way_.front() = here;  // the way starts at the truck between look-ups
  }

  // The way, as thin bars between its points, cut to the map.
  std::size_t used = 0;
  float w = s.routeWidth;
  for (std::size_t k = 0; k + 1 < way_.size() && used < route.size(); ++k) {
    Vec2 a = view.toMap(way_[k]), b = view.toMap(way_[k + 1]);
    // Clipping shortens a and b in place, so the bar below uses the visible part. Skipped
    // stretches take no piece from the pool.
    if (glm::length(b - a) < 0.5f || !view.clipSegment(a, b, w * 0.5f)) continue;
    // The extra width closes the corners: a stretch of 20 with width 4 becomes a bar of 24,
    // reaching 2 past each end.
    place(route[used++].get(), (a + b) * 0.5f, {glm::length(b - a) + w, w}, degreesOf(b - a));
  }
  // Pieces left over from a longer way must be hidden, or they would stay where an earlier frame
  // put them.
  for (; used < route.size(); ++used)
    hide(route[used].get());

  float dot = s.markerSize * 0.45f;
  std::size_t shown = 0;
  for (Vec2 p : wayPoints_) {
    if (shown >= points.size()) break;
    Vec2 m = view.toMap(p);
    if (!view.inside(m, dot * 0.5f)) continue;
    place(points[shown++].get(), m, Vec2(dot), 45);
  }
  for (; shown < points.size(); ++shown)
    hide(points[shown].get());
  shown = 0;
  for (const Ref<GameObject>& h : humans_) {
    if (shown >= people.size()) break;
    // The list is only refreshed with the route, so a person may have gone or been switched off
    // since. Positions are read afresh, which keeps the dots moving between look-ups.
    if (!h || !h->activeInHierarchy()) continue;
    Vec2 m = view.toMap(ground(h->transform().position()));
    if (!view.inside(m, dot * 0.5f)) continue;
    place(people[shown++].get(), m, Vec2(dot * 1.2f), 45);
  }
  for (; shown < people.size(); ++shown)
    hide(people[shown].get());

  float size = s.markerSize;
  if (goal_) {
    // Unlike points and people, which vanish outside the map, the goal is held at the edge and so
    // still shows its direction.
    Vec2 m = view.clampToEdge(view.toMap(*goal_), size * 0.75f);
    place(targetRim.get(), m, Vec2(size * 1.35f), 45);
    place(target.get(), m, Vec2(size), 45);
  } else {
    hide(targetRim.get());
    hide(target.get());
  }

  // The truck: a body along its heading with a nose at the front.
  Vec3 f = truck->forward();
  Vec2 heading = view.directionToMap({f.x, f.z});
  // A truck pointing straight up or down has no ground heading, and normalizing a zero vector
  // would give invalid numbers.
  if (glm::length(heading) < 1e-4f) heading = {0, 1};
  heading = glm::normalize(heading);
  Vec2 m = view.clampToEdge(view.toMap(here), size * 0.6f);
  // An unturned piece points up, which degreesOf calls 90, hence the subtraction.
  float turn = degreesOf(heading) - 90.0f;
  place(truckRim.get(), m, Vec2(size * 1.2f), turn);
  // With size 20, the body runs from 12 behind the marker's centre to 8 ahead, and the tilted nose
  // square reaches about 15 ahead.
  place(truckBody.get(), m - heading * (size * 0.1f), {size * 0.6f, size}, turn);
  place(truckNose.get(), m + heading * (size * 0.4f), Vec2(size * 0.5f), turn + 45);
}

// Returns null when the map is disabled, so callers must allow for that.
GameObject* buildMinimap(GameObject* hudCanvas, const TownData& town, Transform* truck,
                         const MinimapSettings& settings, bool bannerAtTop) {
  if (!settings.enabled) return nullptr;
  const MinimapSettings& s = settings;
  bool right = s.corner == MinimapSettings::Corner::TopRight ||
               s.corner == MinimapSettings::Corner::BottomRight;
  bool top =
      s.corner == MinimapSettings::Corner::TopRight || s.corner == MinimapSettings::Corner::TopLeft;
  // Clearance is added only when the banner lies along the same edge as the map, top or bottom.
  float banner = bannerAtTop == top ? Theme::current().spacing("bannerClearance") : 0.0f;
  Vec2 anchor{right ? 1.0f : 0.0f, top ? 1.0f : 0.0f};
  Vec2 offset{(s.margin.x + s.size.x * 0.5f) * (right ? -1.0f : 1.0f),
              (s.margin.y + banner + s.size.y * 0.5f) * (top ? -1.0f : 1.0f)};
  GameObject* panel = kit::uiElement("Minimap", hudCanvas, s.size, anchor, offset, s.background);
  auto& map = panel->addComponent<Minimap>();
  map.settings = s;
  // The map owns its copy of the town and the road graph built from it, so the caller's town need
  // not outlive this call.
  auto shared = std::make_shared<Minimap::Town>();
  shared->data = town;
  shared->roads = TownRoadGraph(town);
  map.town = shared;
  map.truck = truck;

  // LateUpdate walks the blocks with the same "park" test, so both places must agree on what
  // counts as a park.
  for (const TownArea& block : town.blocks) {
    if (block.kind == "park") map.parks.push_back(piece("Park", panel, s.park));
  }
  for (std::size_t i = 0; i < town.streets.size(); ++i)
    map.streets.push_back(piece("Street", panel, s.street));
  for (int i = 0; i < kRouteSegments; ++i)
    map.route.push_back(piece("Route", panel, s.route));
  for (int i = 0; i < kRoutePoints; ++i)
    map.points.push_back(piece("Point", panel, s.point));
  for (int i = 0; i < kPeople; ++i)
    map.people.push_back(piece("Person", panel, s.target));
  map.targetRim = piece("TargetRim", panel, Color{0.1f, 0.08f, 0.02f, 0.9f});
  map.target = piece("Target", panel, s.target);
  map.truckRim = piece("TruckRim", panel, Color{0.05f, 0.05f, 0.05f, 0.55f});
  map.truckBody = piece("Truck", panel, s.truck);
  map.truckNose = piece("TruckNose", panel, s.truck);
  // A thin frame round the map, drawn over everything on it.
  const float t = 2.0f;
  // Strips are set in by half their thickness to end flush with the panel: for a height of 200 the
  // top one is centred at 99 and covers 98 to 100.
  Vec2 h = s.size * 0.5f;
  struct Edge {
    Vec2 at, size;
  } edges[] = {{{0, h.y - t * 0.5f}, {s.size.x, t}},
               {{0, -h.y + t * 0.5f}, {s.size.x, t}},
               {{-h.x + t * 0.5f, 0}, {t, s.size.y}},
               {{h.x - t * 0.5f, 0}, {t, s.size.y}}};
  for (const Edge& e : edges) {
    GameObject* o = piece("Frame", panel, s.frame);
    place(o, e.at, e.size);
  }
  return panel;
}

GameObject* buildMinimap(GameObject* hudCanvas, const TownData& town, Transform* truck) {
  MinimapSettings settings;
  if (auto e = loadMinimapSettings(Content::file("minimap.json"), settings)) {
    Log::error(e->text(), "; the minimap keeps its built-in look");
    // A failed load may have filled in some values already, so all of them are reset before
    // building.
    settings = MinimapSettings{};
  }
  return buildMinimap(hudCanvas, town, truck, settings, hudBannerAtTop());
}

}  // namespace ape
