#pragma once
// TownRoadGraph: the town's streets as a graph one can ask for ways along the roads. Its
// nodes are the ends of the streets and every place where two streets meet or cross (a
// named junction or not); its edges are the stretches of street centre line between them.
// A place joins the graph at the nearest point of a centre line, so a way from one place
// to another runs to the road, along the streets and off to the target.
//
// It reads only the town's description (scenes/town_data.h), so the minimap, the level
// checks and tests can use it without a scene or the app.

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "scenes/town_data.h"

namespace ape {

class TownRoadGraph {
 public:
  // Where a place meets the road: the nearest point of a centre line.
  struct Attachment {
    int edge = -1;       // index into edges()
    float along = 0;     // metres from the edge's first node
    Vec2 point{0.0f};    // the point on the centre line
    float distance = 0;  // metres from the place to `point`
  };
  struct Edge {
    int from = 0, to = 0;  // node indices
    float length = 0;      // metres
  };
  // A way along the roads: the place, its point on the road, the nodes passed, the
  // target's point on the road and the target.
  struct Way {
    std::vector<Vec2> points;
    float length = 0;  // metres along `points`
  };

  TownRoadGraph() = default;
  explicit TownRoadGraph(const TownData& town);

  const std::vector<Vec2>& nodes() const { return nodes_; }
  const std::vector<Edge>& edges() const { return edges_; }
  float roadWidth() const { return roadWidth_; }

  // The nearest point of the road to `p`; nothing when the town has no streets or the
  // place lies farther than `maxDistance` metres from every centre line.
  std::optional<Attachment> attach(Vec2 p, float maxDistance = 1e9f) const;
  // The shortest way along the roads from `from` to `to`; nothing when either lies more
  // than `maxOffRoad` metres from a centre line or no street joins their roads.
  std::optional<Way> way(Vec2 from, Vec2 to, float maxOffRoad = 1e9f) const;
  // Both places lie within `maxOffRoad` of a centre line, on roads joined by streets.
  bool connected(Vec2 from, Vec2 to, float maxOffRoad) const;
  // The connected part of the network each node belongs to (0, 1, ...).
  int componentOf(int node) const { return component_[static_cast<std::size_t>(node)]; }

 private:
  int nodeAt(Vec2 p);

  float roadWidth_ = 12;
  std::vector<Vec2> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> edgesOf_;  // node -> edge indices
  std::vector<int> component_;
};

}  // namespace ape
