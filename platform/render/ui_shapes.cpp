#include "platform/render/ui_shapes.h"

#include <algorithm>
#include <cmath>

namespace ape {
namespace {

// The outline at distance `t` from the core box [lo, hi] (the box shrunk by its radius):
// four quarter circles about the core's corners, counter-clockwise from the right side.
std::vector<Vec2> ring(Vec2 lo, Vec2 hi, float t, int steps) {
  std::vector<Vec2> pts;
  pts.reserve(static_cast<std::size_t>(4 * (steps + 1)));
  const Vec2 corners[4] = {{hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}, {hi.x, lo.y}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= steps; ++i) {
      float a = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(steps)) *
                math::kPi / 2;
      pts.push_back(corners[c] + Vec2{std::cos(a), std::sin(a)} * t);
    }
  }
  return pts;
}

void fan(std::vector<ShapeVertex>& out, Vec2 centre, const std::vector<Vec2>& pts, float alpha) {
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2& next = pts[(i + 1) % pts.size()];
    out.insert(out.end(), {{centre, alpha}, {pts[i], alpha}, {next, alpha}});
  }
}

void band(std::vector<ShapeVertex>& out, const std::vector<Vec2>& in, float inAlpha,
          const std::vector<Vec2>& outer, float outAlpha) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::size_t j = (i + 1) % in.size();
    ShapeVertex a{in[i], inAlpha}, b{in[j], inAlpha}, c{outer[j], outAlpha}, d{outer[i], outAlpha};
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}

// Rings at the given distances from the core with their coverage, filled inside the first.
struct Stop {
  float t, alpha;
};
void rings(std::vector<ShapeVertex>& out, Vec2 lo, Vec2 hi, float radius,
           std::initializer_list<Stop> stops, int steps, bool hollow = false) {
  Vec2 coreLo = lo + Vec2{radius, radius}, coreHi = hi - Vec2{radius, radius};
  std::vector<Vec2> inner;
  float innerAlpha = 0;
  for (const Stop& s : stops) {
    std::vector<Vec2> pts = ring(coreLo, coreHi, std::max(s.t, 0.0f), steps);
    if (inner.empty()) {
      if (!hollow) fan(out, (lo + hi) * 0.5f, pts, s.alpha);
    } else {
      band(out, inner, innerAlpha, pts, s.alpha);
    }
    inner = std::move(pts);
    innerAlpha = s.alpha;
  }
}

ShapeVertex lerp(const ShapeVertex& a, const ShapeVertex& b, float k) {
  return {a.p + (b.p - a.p) * k, a.alpha + (b.alpha - a.alpha) * k};
}

// Sutherland-Hodgman against one side: keeps the part where value(p) <= limit.
template <class Value>
std::vector<ShapeVertex> cut(const std::vector<ShapeVertex>& poly, float limit, Value value) {
  std::vector<ShapeVertex> kept;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const ShapeVertex& a = poly[i];
    const ShapeVertex& b = poly[(i + 1) % poly.size()];
    float va = value(a.p) - limit, vb = value(b.p) - limit;
    if (va <= 0) kept.push_back(a);
    if ((va < 0 && vb > 0) || (va > 0 && vb < 0)) kept.push_back(lerp(a, b, va / (va - vb)));
  }
  return kept;
}

}  // namespace

float UiShapes::clampRadius(float radius, Vec2 lo, Vec2 hi) {
  return std::clamp(radius, 0.0f, std::min(hi.x - lo.x, hi.y - lo.y) / 2);
}

int UiShapes::cornerSteps(float radiusPixels) {
  // A facet of angle a on radius r is off the curve by r (1 - cos(a / 2)), about r a^2 / 8.
  if (radiusPixels <= 1.0f) return 2;
  float angle = std::sqrt(2.0f / radiusPixels);
  return std::clamp(static_cast<int>(std::ceil(math::kPi / 2 / angle)), 2, 24);
}

void UiShapes::roundedBox(std::vector<ShapeVertex>& out, Vec2 lo, Vec2 hi, float radius,
                          float feather, int steps) {
  float r = clampRadius(radius, lo, hi);
  rings(out, lo, hi, r, {{r - feather / 2, 1.0f}, {r + feather / 2, 0.0f}}, steps);
}

void UiShapes::softShadow(std::vector<ShapeVertex>& out, Vec2 lo, Vec2 hi, float radius, float size,
                          int steps, bool hollow) {
  float r = clampRadius(std::max(radius, size / 2), lo, hi);
  // Coverage of a blurred edge at -1/2, 0, 1/4 and 1/2 of the blur's width from it.
  rings(out, lo, hi, r,
        {{r - size / 2, 1.0f}, {r, 0.5f}, {r + size / 4, 0.16f}, {r + size / 2, 0.0f}}, steps,
        hollow);
}

void UiShapes::clip(std::vector<ShapeVertex>& tris, std::size_t first, float maxX, float maxY) {
  std::vector<ShapeVertex> kept(tris.begin(), tris.begin() + static_cast<std::ptrdiff_t>(first));
  for (std::size_t i = first; i + 2 < tris.size(); i += 3) {
    std::vector<ShapeVertex> poly{tris[i], tris[i + 1], tris[i + 2]};
    poly = cut(poly, maxX, [](Vec2 p) { return p.x; });
    poly = cut(poly, maxY, [](Vec2 p) { return p.y; });
    for (std::size_t k = 1; k + 1 < poly.size(); ++k)
      kept.insert(kept.end(), {poly[0], poly[k], poly[k + 1]});
  }
  tris = std::move(kept);
}

}  // namespace ape
