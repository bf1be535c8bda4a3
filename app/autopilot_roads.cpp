/*
 * Picks the next ground point to drive to so that the way to a target keeps clear of the town's
 * blocks, and answers whether a point lies on a road. The work is done in the XZ plane on town_'s
 * junctions, streets and blocks. nextPoint() tests straight lines with blocked(), which runs
 * crosses() against the blocks, and searches the street graph when the direct line is cut. The
 * methods keep no route between calls, so a caller asks again as the truck moves.
 */
#include "app/autopilot_roads.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ape {
namespace {

// World Z becomes the y of the Vec2, so index 0 is X and index 1 is Z in the code below.
Vec2 flat(const Vec3& v) {
  return {v.x, v.z};
}

// The segment from a to b meets the box grown by `margin` (slab test).
bool crosses(Vec2 a, Vec2 b, const TownArea& box, float margin) {
  // t0 to t1 is the part of the segment inside the slabs so far. From x 0 to 10, a box from 4 to 6
  // with margin 1 leaves 0.3 to 0.7.
  float t0 = 0, t1 = 1;
  Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    float lo = box.min[axis] - margin, hi = box.max[axis] + margin;
    // Parallel to this slab: dividing by d would blow up, so it is enough that a lies between the
    // bounds.
    if (std::fabs(d[axis]) < 1e-6f) {
      if (a[axis] < lo || a[axis] > hi) return false;
      continue;
    }
    float u0 = (lo - a[axis]) / d[axis], u1 = (hi - a[axis]) / d[axis];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// Moves a point on the pavement onto the road beside it and returns other points unchanged. With a
// road 10 wide, pavement 2 and inset 2, a point 6 off the centre line moves to 3 off it, on the
// same side.
Vec3 AutopilotRoads::roadSide(const Vec3& p, float inset) const {
  const float half = town_.roadWidth / 2;
  for (const TownStreet& street : town_.streets) {
    Vec2 a = town_.junctionAt(street.from), b = town_.junctionAt(street.to);
    // Streets run along X or Z: `along` is that axis, `across` the other.
    int along = std::fabs(a.x - b.x) > std::fabs(a.y - b.y) ? 0 : 1;
    int across = 1 - along;
    Vec2 q = flat(p);
    if (q[along] < std::min(a[along], b[along]) || q[along] > std::max(a[along], b[along]))
      continue;
    float off = q[across] - a[across];
    if (std::fabs(off) <= half || std::fabs(off) > half + town_.pavement) continue;
    q[across] = a[across] + std::copysign(half - inset, off);
    return {q.x, p.y, q.y};
  }
  return p;
}

bool AutopilotRoads::onRoad(const Vec3& p, float margin) const {
  // The margin narrows the road on both sides; one above half the width leaves no road at all.
  const float half = town_.roadWidth / 2 - margin;
  Vec2 q = flat(p);
  // Streets run between junction centres, so the outer half of a junction's square is covered just
  // by this test.
  for (const TownJunction& j : town_.junctions) {
    if (std::fabs(q.x - j.at.x) <= half && std::fabs(q.y - j.at.y) <= half) return true;
  }
  for (const TownStreet& street : town_.streets) {
    Vec2 a = town_.junctionAt(street.from), b = town_.junctionAt(street.to);
    int along = std::fabs(a.x - b.x) > std::fabs(a.y - b.y) ? 0 : 1;
    int across = 1 - along;
    if (q[along] >= std::min(a[along], b[along]) && q[along] <= std::max(a[along], b[along]) &&
        std::fabs(q[across] - a[across]) <= half)
      return true;
  }
  return false;
}

bool AutopilotRoads::blocked(const Vec3& a, const Vec3& b) const {
  for (const TownArea& block : town_.blocks) {
    if (crosses(flat(a), flat(b), block, 1.0f)) return true;
  }
  return false;
}

Vec3 AutopilotRoads::nextPoint(const Vec3& from, const Vec3& to, float passed) const {
  // Without junctions there is no detour to offer, so the target is returned even when the way is
  // blocked.
  if (!blocked(from, to) || town_.junctions.empty()) return to;
  const std::size_t n = town_.junctions.size();
  auto at = [&](std::size_t i) {
    Vec2 p = town_.junctions[i].at;
    return Vec3{p.x, 0, p.y};
  };
  auto length = [](const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
  // Shortest way back from the target over the streets, so each junction knows how far it
  // is from the end and the truck only has to pick its best first junction.
  constexpr float kNone = std::numeric_limits<float>::max();
  std::vector<float> toEnd(n, kNone);
  std::vector<bool> done(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    // The search starts from the junctions that see the target, at their straight distance to it.
    if (!blocked(at(i), to)) toEnd[i] = length(at(i), to);
  }
  for (std::size_t round = 0; round < n; ++round) {
    std::size_t best = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (!done[i] && toEnd[i] < kNone && (best == n || toEnd[i] < toEnd[best])) best = i;
    }
    if (best == n) break;
    done[best] = true;
    for (const TownStreet& s : town_.streets) {
      auto a = static_cast<std::size_t>(s.from), b = static_cast<std::size_t>(s.to);
      // Streets count in both directions. A negative index turns into a huge one in the cast and
      // is skipped here.
      if (a >= n || b >= n || (a != best && b != best)) continue;
      std::size_t other = a == best ? b : a;
      toEnd[other] = std::min(toEnd[other], toEnd[best] + length(at(a), at(b)));
    }
  }
  // The first junction: reachable straight from here and shortest overall. One already
  // reached hands on to its best neighbour along a street.
  Vec3 next = to;
  float bestCost = kNone;
  for (std::size_t i = 0; i < n; ++i) {
    if (toEnd[i] == kNone || blocked(from, at(i))) continue;
    float d = length(from, at(i));
    // A junction this close counts as reached; heading for its centre again would hold the truck
    // there.
    if (d < passed) {
      if (!blocked(at(i), to) && d + toEnd[i] < bestCost) {
        bestCost = d + toEnd[i];
        next = to;
      }
      for (const TownStreet& s : town_.streets) {
        auto a = static_cast<std::size_t>(s.from), b = static_cast<std::size_t>(s.to);
        if (a >= n || b >= n || (a != i && b != i)) continue;
        std::size_t other = a == i ? b : a;
        // Only neighbours nearer the end qualify, so the truck is not sent back the way it came.
        if (toEnd[other] == kNone || toEnd[other] >= toEnd[i]) continue;
        float cost = length(from, at(other)) + toEnd[other];
        if (cost < bestCost) {
          bestCost = cost;
          next = at(other);
        }
      }
      continue;
    }
    float cost = d + toEnd[i];
    if (cost < bestCost) {
      bestCost = cost;
      next = at(i);
    }
  }
  // Still the target itself if no junction offered a way.
  return next;
}

}  // namespace ape
