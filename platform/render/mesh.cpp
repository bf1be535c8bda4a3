/*
 * Builds the basic solids as indexed triangle meshes and computes normals and bounds for them.
 * Round shapes are put together from lathe() and disc(), or from a grid of their own for the
 * torus, and get their normals from the triangles in finish(); the box and the plane write exact
 * normals themselves. Throughout, the cross product of a triangle's first and second edges must
 * point outwards, because recalculateNormals() derives the normals from that winding.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace ape {
namespace {

constexpr float kTau = 2.0f * math::kPi;

// Appends a surface of revolution about +Y from a profile of (radius, height) points.
void lathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
  // Indices are offset by the vertices already present, so several parts can share one mesh.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  // The first column is repeated at the end to close the seam, so each profile point makes
  // segments + 1 vertices.
  auto columns = static_cast<std::uint32_t>(segments + 1);
  for (Vec2 p : profile) {
    // A pole is one point: trigonometry leaves its radius a hair above 0, which would give
    // the copies of the pole slivers of triangles with arbitrary normals.
    if (std::fabs(p.x) < 1e-5f) p.x = 0.0f;
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      m.vertices.push_back({p.x * std::sin(a), p.y, p.x * std::cos(a)});
    }
  }
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + r * columns + s;
      std::uint32_t b = a + columns;
      // Faces outwards only if the profile climbs from bottom to top; a descending profile would
      // turn the surface inside out.
      m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
  }
}

// A flat disc at height y facing up (+Y) or down.
void disc(Mesh& m, float radius, float y, bool up, int segments) {
  // The rim has vertices of its own, not shared with the side wall, so the edge between cap and
  // wall stays sharp under smooth normals.
  auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({0, y, 0});
  for (int s = 0; s <= segments; ++s) {
    float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({radius * std::sin(a), y, radius * std::cos(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    std::uint32_t a = centre + 1 + s;
    if (up) {
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
    } else {
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
  }
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, bool smooth = true) {
  if (smooth) {
    m->recalculateNormals();
    // Poles of round shapes touch only degenerate triangles: point them along the axis.
    for (std::size_t i = 0; i < m->vertices.size(); ++i) {
      const Vec3& v = m->vertices[i];
      // The length test picks only pole copies that no triangle with area has reached; the others
      // keep the normal they were given.
      if (v.x == 0.0f && v.z == 0.0f && v.y != 0.0f && glm::length(m->normals[i]) < 0.5f) {
        m->normals[i] = {0, v.y > 0 ? 1.0f : -1.0f, 0};
      }
    }
  }
  m->recalculateBounds();
  return m;
}

}  // namespace

void Mesh::recalculateBounds() {
  if (vertices.empty()) {
    // An empty mesh gets default bounds, as front() must not be called on an empty vector.
    bounds_ = {};
  } else {
    bounds_.min = bounds_.max = vertices.front();
    for (const Vec3& v : vertices) {
      bounds_.min = glm::min(bounds_.min, v);
      bounds_.max = glm::max(bounds_.max, v);
    }
  }
  markChanged();
}

void Mesh::recalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  // Takes whole triples only; one or two leftover indices at the end are ignored. Each index must
  // be below vertices.size().
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Counter-clockwise seen from outside in a Y-up, Z-forward, X-right frame.
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals)
    n = math::normalized(n);
  markChanged();
}

std::shared_ptr<Mesh> Mesh::box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = size * 0.5f;
  // Six faces with their own vertices, so edges stay sharp.
  const Vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  // Each row holds the normal n and the face directions u and v, chosen so that v cross u equals
  // n. The index order below relies on this to face outwards. The box ends up with 24 vertices and
  // 36 indices.
  for (const auto& f : axes) {
    Vec3 n = f[0], u = f[1], v = f[2];
    auto base = static_cast<std::uint32_t>(m->vertices.size());
    for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      // n, u and v lie on three different axes, so multiplying by the half size component by
      // component places each corner exactly on the box.
      Vec3 p = (n + u * static_cast<float>(su) + v * static_cast<float>(sv)) * h;
      m->vertices.push_back(p);
      m->normals.push_back(n);
    }
    m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  return finish(m, false);
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int cells) {
  auto m = std::make_shared<Mesh>();
  // At least one cell, which also keeps the divisions below away from zero. With 10 cells the
  // plane has 121 vertices and 200 triangles, facing up.
  cells = std::max(1, cells);
  auto columns = static_cast<std::uint32_t>(cells + 1);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      float fx = static_cast<float>(x) / static_cast<float>(cells) - 0.5f;
      float fz = static_cast<float>(z) / static_cast<float>(cells) - 0.5f;
      m->vertices.push_back({fx * width, 0, fz * depth});
      m->normals.push_back({0, 1, 0});
    }
  }
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
      std::uint32_t a = z * columns + x;
      std::uint32_t b = a + columns;
      m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return finish(m, false);
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    float a = math::kPi * static_cast<float>(r) / static_cast<float>(rings);
    // The minus sign starts the profile at the bottom pole, giving the upward order lathe() needs.
    // rings and segments must be at least 1, as both are divisors.
    profile.push_back({radius * std::sin(a), -radius * std::cos(a)});
  }
  lathe(*m, profile, segments);
  return finish(m);
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  lathe(*m, {{radius, -height / 2}, {radius, height / 2}}, segments);
  disc(*m, radius, height / 2, true, segments);
  disc(*m, radius, -height / 2, false, segments);
  return finish(m);
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  // The second profile point has radius 0, so the whole top row falls together at the tip; only
  // the base needs a disc.
  lathe(*m, {{radius, -height / 2}, {0.0f, height / 2}}, segments);
  disc(*m, radius, -height / 2, false, segments);
  return finish(m);
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  // Half the length of the straight part: height 2 and radius 0.5 give 0.5, with the caps reaching
  // to -1 and 1. A height below twice the radius gives 0, and the result is a sphere of the full
  // radius, taller than asked.
  float half = std::max(0.0f, height / 2 - radius);
  std::vector<Vec2> profile;
  // A quarter of the segments per cap keeps the bands about as tall as they are wide: 16 segments
  // give 4 bands.
  int cap = std::max(2, segments / 4);
  for (int i = 0; i <= cap; ++i) {
    float a = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(cap);
    profile.push_back({radius * std::sin(a), -half - radius * std::cos(a)});
  }
  // Starts at the same radius where the lower cap ended but 2 * half higher, so the band joining
  // the two loops is the straight side.
  for (int i = 0; i <= cap; ++i) {
    float a = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(cap);
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  lathe(*m, profile, segments);
  return finish(m);
}

std::shared_ptr<Mesh> Mesh::torus(float radius, float tube, int segments, int sides) {
  auto m = std::make_shared<Mesh>();
  auto columns = static_cast<std::uint32_t>(sides + 1);
  for (int s = 0; s <= segments; ++s) {
    float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
    // The ring lies in the XY plane around the Z axis. Radius 1 with tube 0.25 reaches out to 1.25
    // and leaves a hole of radius 0.75.
    Vec3 centre{radius * std::cos(a), radius * std::sin(a), 0};
    Vec3 out = math::normalized(centre);
    for (int t = 0; t <= sides; ++t) {
      float b = kTau * static_cast<float>(t) / static_cast<float>(sides);
      m->vertices.push_back(centre + (out * std::cos(b) + Vec3(0, 0, 1) * std::sin(b)) * tube);
    }
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(sides); ++t) {
      std::uint32_t a = s * columns + t;
      std::uint32_t b = a + columns;
      // b is one step along the ring and a + 1 one step around the tube; in this order the
      // triangles face away from the tube's centre.
      m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  return finish(m);
}

}  // namespace ape
