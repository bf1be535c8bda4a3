/*
 * Collects triangles in flat arrays, with one walkable flag per triangle, for NavMesh::build() to
 * read. Boxes are broken into triangles through addTriangle(), and a blocked box also leaves a
 * Volume: a convex outline on XZ with a height range. bounds() and hash() read the arrays as they
 * stand, so they cover what was added before the call.
 */
#include "platform/nav/nav_geometry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/nav_mesh_settings.h"

namespace ape {
namespace {

// FNV-1a over raw bytes.
void mix(std::uint64_t& h, const void* data, std::size_t size) {
  // h is carried from call to call, so hashing several blocks in turn equals hashing their bytes
  // joined together.
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

// Convex hull of points on the XZ plane (monotone chain), counter-clockwise from above.
std::vector<Vec3> hullXZ(std::vector<Vec3> pts) {
  // Needs at least one point. Popping on a cross product of zero or less also drops duplicates and
  // points along an edge: the eight corners of an unrotated box come in four equal pairs and leave
  // four.
  std::sort(pts.begin(), pts.end(),
            [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vec3> hull(pts.size() * 2);
  std::size_t k = 0;
  for (const Vec3& p : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
      --k;
    hull[k++] = p;
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
      --k;
    hull[k++] = pts[i];
  }
  // The second pass ends on the starting point again; drop that repeat.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

}  // namespace

void NavGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable) {
  // Upward-facing triangles go in counter-clockwise seen from above, the order the mesh
  // builder takes for floor; others keep their order (they are never floor).
  Vec3 n = glm::cross(b - a, c - a);
  const Vec3& second = n.y < 0 ? c : b;
  const Vec3& third = n.y < 0 ? b : c;
  // Triangles do not share vertices: the second one gets indices 3, 4, 5.
  int base = static_cast<int>(vertices_.size() / 3);
  for (const Vec3* v : {&a, &second, &third}) {
    vertices_.insert(vertices_.end(), {v->x, v->y, v->z});
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
  walkable_.push_back(walkable);
}

void NavGeometry::addBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size,
                         bool walkable) {
  Vec3 h = size * 0.5f;
  std::array<Vec3, 8> c;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the +x, +y and +z side: corner 5 is +x, -y, +z.
    Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    c[static_cast<std::size_t>(i)] = Vec3(localToWorld * Vec4(local, 1.0f));
  }
  // Faces as corner quads: -x, +x, -y, +y, -z, +z.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    const Vec3& a = c[static_cast<std::size_t>(f[0])];
    const Vec3& b = c[static_cast<std::size_t>(f[1])];
    const Vec3& d = c[static_cast<std::size_t>(f[2])];
    const Vec3& e = c[static_cast<std::size_t>(f[3])];
    addTriangle(a, b, d, walkable);
    addTriangle(a, d, e, walkable);
  }
  if (!walkable) {
    Volume v;
    // Height range and outline enclose all eight corners, so a tilted box blocks the whole upright
    // prism around it.
    v.minY = c[0].y;
    v.maxY = c[0].y;
    for (const Vec3& p : c) {
      v.minY = std::min(v.minY, p.y);
      v.maxY = std::max(v.maxY, p.y);
    }
    v.footprint = hullXZ(std::vector<Vec3>(c.begin(), c.end()));
    volumes_.push_back(std::move(v));
  }
}

void NavGeometry::addBox(const Vec3& center, const Vec3& size, bool walkable) {
  addBox(Mat4(1.0f), center, size, walkable);
}

Bounds NavGeometry::bounds() const {
  Bounds b;
  if (vertices_.empty()) return b;
  b.min = b.max = Vec3(vertices_[0], vertices_[1], vertices_[2]);
  for (std::size_t i = 0; i + 2 < vertices_.size(); i += 3) {
    Vec3 v(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  return b;
}

std::uint64_t NavGeometry::hash(const NavMeshSettings& settings) const {
  std::uint64_t h = 14695981039346656037ull;
  mix(h, &settings, sizeof settings);
  mix(h, vertices_.data(), vertices_.size() * sizeof(float));
  mix(h, indices_.data(), indices_.size() * sizeof(int));
  // A bool vector packs its flags and has no data(), so each is hashed as one byte.
  for (bool w : walkable_) {
    unsigned char byte = w ? 1 : 0;
    mix(h, &byte, 1);
  }
  return h;
}

}  // namespace ape
