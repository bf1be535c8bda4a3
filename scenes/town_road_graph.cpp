/*
 * Turns the town's streets into a graph of nodes and undirected edges and finds the shortest way
 * by road between two places. The constructor does the building: it collects the stops along each
 * street, links neighbouring stops with edges, then derives the edge lists per node and the
 * connected parts. Queries leave the graph unchanged: `attach` drops a place onto the nearest
 * edge, `way` searches from there over the nodes, and `connected` asks whether `way` found
 * anything. Nodes and edges refer to each other by index, so their order must not change once
 * built.
 */
#include "scenes/town_road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ape {
namespace {

// Places closer than this are one node (metres).
constexpr float kSameNode = 1.0f;

// The point of segment a-b nearest to p, as a fraction of the way from a.
float nearestFraction(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment without length would divide by zero below; its start is the nearest point.
  if (len2 <= 0) return 0;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// The closest points of segments a0-a1 and b0-b1, as fractions along each.
std::pair<float, float> closestFractions(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
  Vec2 da = a1 - a0, db = b1 - b0;
  float denom = cross(da, db);
  // The cross product is zero for parallel segments, which have no single crossing to solve for.
  if (std::fabs(denom) > 1e-6f) {
    // Solves a0 + da * s = b0 + db * t. With a from (0, 0) to (100, 0) and b from (40, -20) to
    // (40, 60), denom is 8000, s = 3200 / 8000 = 0.4 and t = 2000 / 8000 = 0.25: both give (40,
    // 0).
    float s = cross(b0 - a0, db) / denom, t = cross(b0 - a0, da) / denom;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) return {s, t};  // they cross
  }
  // Otherwise the nearest pair has an end of one of them.
  std::pair<float, float> best{0, 0};
  float bestDistance = std::numeric_limits<float>::max();
  auto consider = [&](float s, float t) {
    float d = glm::length((a0 + da * s) - (b0 + db * t));
    if (d < bestDistance) {
      bestDistance = d;
      best = {s, t};
    }
  };
  consider(0, nearestFraction(a0, b0, b1));
  consider(1, nearestFraction(a1, b0, b1));
  consider(nearestFraction(b0, a0, a1), 0);
  consider(nearestFraction(b1, a0, a1), 1);
  return best;
}

}  // namespace

// Returns the first node within kSameNode or adds one. An existing node stays where it is, so the
// result may lie up to a metre from `p`.
int TownRoadGraph::nodeAt(Vec2 p) {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (glm::length(nodes_[i] - p) < kSameNode) return static_cast<int>(i);
  }
  nodes_.push_back(p);
  return static_cast<int>(nodes_.size()) - 1;
}

TownRoadGraph::TownRoadGraph(const TownData& town) : roadWidth_(town.roadWidth) {
  const std::size_t n = town.streets.size();
  // Each street's stops: where along it (a fraction) and the node there.
  std::vector<std::vector<std::pair<float, int>>> stops(n);
  auto ends = [&](std::size_t i) {
    const TownStreet& s = town.streets[i];
    return std::pair<Vec2, Vec2>{town.junctionAt(s.from), town.junctionAt(s.to)};
  };
  for (std::size_t i = 0; i < n; ++i) {
    auto [a, b] = ends(i);
    // The streets' ends become nodes before the meeting places do, so a meeting close to a
    // junction takes the junction's node.
    stops[i].push_back({0.0f, nodeAt(a)});
    stops[i].push_back({1.0f, nodeAt(b)});
  }
  // Streets whose roads meet (their centre lines within half a road of each other) are
  // joined there, whether or not the file names a junction at that place.
  float reach = town.roadWidth * 0.5f;
  for (std::size_t i = 0; i < n; ++i) {
    auto [a0, a1] = ends(i);
    for (std::size_t j = i + 1; j < n; ++j) {
      auto [b0, b1] = ends(j);
      auto [s, t] = closestFractions(a0, a1, b0, b1);
      Vec2 p = a0 + (a1 - a0) * s, q = b0 + (b1 - b0) * t;
      if (glm::length(p - q) > reach) continue;
      // Where one street ends on another's side, the node lies on the one running on.
      bool iEnds = s <= 0.0f || s >= 1.0f, jEnds = t <= 0.0f || t >= 1.0f;
      // Say j ends 4 m short of i's centre line on a 12 m road: 4 is within the reach of 6, and
      // the node goes to p on i. Street j then has two stops at the same fraction, its own end and
      // this node, and the linking below joins them with a 4 m edge.
      int node = nodeAt(jEnds && !iEnds ? p : iEnds && !jEnds ? q : (p + q) * 0.5f);
      stops[i].push_back({s, node});
      stops[j].push_back({t, node});
    }
  }
  for (auto& list : stops) {
    std::sort(list.begin(), list.end());
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
      int from = list[k].second, to = list[k + 1].second;
      // Stops that fell on one node would make an edge from the node to itself.
      if (from == to) continue;
      bool known = false;
      for (const Edge& e : edges_)
        known = known || (e.from == from && e.to == to) || (e.from == to && e.to == from);
      // Overlapping streets can yield the same pair of nodes twice, in either direction; one edge
      // serves both.
      if (known) continue;
      // Measured between the nodes, not from the fractions, since a node may lie beside the
      // street.
      float length = glm::length(nodes_[static_cast<std::size_t>(to)] -
                                 nodes_[static_cast<std::size_t>(from)]);
      edges_.push_back({from, to, length});
    }
  }
  edgesOf_.assign(nodes_.size(), {});
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    edgesOf_[static_cast<std::size_t>(edges_[e].from)].push_back(static_cast<int>(e));
    edgesOf_[static_cast<std::size_t>(edges_[e].to)].push_back(static_cast<int>(e));
  }
  // Flood fill: -1 marks a node not reached yet, and nodes are numbered when pushed, so none is
  // pushed twice.
  component_.assign(nodes_.size(), -1);
  int parts = 0;
  for (std::size_t start = 0; start < nodes_.size(); ++start) {
    if (component_[start] >= 0) continue;
    std::vector<int> open{static_cast<int>(start)};
    component_[start] = parts;
    while (!open.empty()) {
      int node = open.back();
      open.pop_back();
      for (int e : edgesOf_[static_cast<std::size_t>(node)]) {
        const Edge& edge = edges_[static_cast<std::size_t>(e)];
        int other = edge.from == node ? edge.to : edge.from;
        if (component_[static_cast<std::size_t>(other)] < 0) {
          component_[static_cast<std::size_t>(other)] = parts;
          open.push_back(other);
        }
      }
    }
    ++parts;
  }
}

std::optional<TownRoadGraph::Attachment> TownRoadGraph::attach(Vec2 p, float maxDistance) const {
  std::optional<Attachment> best;
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    Vec2 a = nodes_[static_cast<std::size_t>(edges_[e].from)];
    Vec2 b = nodes_[static_cast<std::size_t>(edges_[e].to)];
    float f = nearestFraction(p, a, b);
    Vec2 q = a + (b - a) * f;
    float d = glm::length(p - q);
    // A place exactly at maxDistance still counts, and of two equally near edges the earlier one
    // wins.
    if (d > maxDistance || (best && d >= best->distance)) continue;
    best = Attachment{static_cast<int>(e), f * edges_[e].length, q, d};
  }
  return best;
}

std::optional<TownRoadGraph::Way> TownRoadGraph::way(Vec2 from, Vec2 to, float maxOffRoad) const {
  std::optional<Attachment> start = attach(from, maxOffRoad);
  std::optional<Attachment> end = attach(to, maxOffRoad);
  if (!start || !end) return std::nullopt;
  const Edge& first = edges_[static_cast<std::size_t>(start->edge)];
  const Edge& last = edges_[static_cast<std::size_t>(end->edge)];
  Way way;
  float offRoad = start->distance + end->distance;
  // On a shared edge the way runs straight between the two points; the node search would detour
  // through one of the edge's ends.
  if (start->edge == end->edge) {
    way.points = {from, start->point, end->point, to};
    way.length = offRoad + std::fabs(end->along - start->along);
    return way;
  }
  // Shortest distances over the nodes from the start's point on its edge.
  constexpr float kNone = std::numeric_limits<float>::max();
  const std::size_t n = nodes_.size();
  std::vector<float> dist(n, kNone);
  std::vector<int> previous(n, -1);
  std::vector<bool> done(n, false);
  // The search starts from both ends of the edge: 30 m along an 80 m edge, they begin at 30 and
  // 50.
  dist[static_cast<std::size_t>(first.from)] = start->along;
  dist[static_cast<std::size_t>(first.to)] =
      std::min(dist[static_cast<std::size_t>(first.to)], first.length - start->along);
  for (;;) {
    std::size_t best = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (!done[i] && dist[i] < kNone && (best == n || dist[i] < dist[best])) best = i;
    }
    // The nodes left, if any, cannot be reached from the start.
    if (best == n) break;
    done[best] = true;
    for (int e : edgesOf_[best]) {
      const Edge& edge = edges_[static_cast<std::size_t>(e)];
      auto other =
          static_cast<std::size_t>(edge.from == static_cast<int>(best) ? edge.to : edge.from);
      if (dist[best] + edge.length < dist[other]) {
        dist[other] = dist[best] + edge.length;
        previous[other] = static_cast<int>(best);
      }
    }
  }
  float viaFrom = dist[static_cast<std::size_t>(last.from)];
  float viaTo = dist[static_cast<std::size_t>(last.to)];
  if (viaFrom == kNone && viaTo == kNone) return std::nullopt;
  // The end point lies inside its edge, so the rest of that edge is added to whichever end it is
  // entered from.
  float costFrom = viaFrom == kNone ? kNone : viaFrom + end->along;
  float costTo = viaTo == kNone ? kNone : viaTo + (last.length - end->along);
  int node = costFrom <= costTo ? last.from : last.to;
  std::vector<Vec2> chain;
  // Walks back from the last node until a starting one, whose previous is -1, hence the reversal.
  for (int k = node; k >= 0; k = previous[static_cast<std::size_t>(k)])
    chain.push_back(nodes_[static_cast<std::size_t>(k)]);
  std::reverse(chain.begin(), chain.end());
  way.points.push_back(from);
  way.points.push_back(start->point);
  way.points.insert(way.points.end(), chain.begin(), chain.end());
  way.points.push_back(end->point);
  way.points.push_back(to);
  way.length = offRoad + std::min(costFrom, costTo);
  return way;
}

// Costs a full search, and is also false when either place is farther than maxOffRoad from the
// roads.
bool TownRoadGraph::connected(Vec2 from, Vec2 to, float maxOffRoad) const {
  return way(from, to, maxOffRoad).has_value();
}

}  // namespace ape
