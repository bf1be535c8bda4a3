/*
 * Appends solids and ready-made meshes, already moved into place, to one growing triangle mesh.
 * Positions go through the placing matrix and normals through its inverse transpose, so the matrix
 * must be invertible. New indices are offset by the vertices already gathered, which lets parts be
 * added in any order. Finishing hands the mesh over and starts a fresh one.
 */
#include "scenes/vehicle_model_mesh.h"

#include <algorithm>
#include <cmath>

namespace ape {

// For size (2, 1, 4) and slopeFront 1, the top front corners move from z = 2 to z = 1 while the
// bottom ones stay at 2. Amounts are not limited here.
SolidCorners boxCorners(const Vec3& size, float slopeFront, float slopeBack, float narrow) {
  Vec3 h = size * 0.5f;
  SolidCorners c{};
  for (int i = 0; i < 8; ++i) {
    // Corner 6 is binary 110: left, top, front. The face table in addSolid() depends on this
    // numbering.
    bool px = (i & 1) != 0, py = (i & 2) != 0, pz = (i & 4) != 0;
    float x = px ? h.x : -h.x, y = py ? h.y : -h.y, z = pz ? h.z : -h.z;
    if (py) {
      x += px ? -narrow : narrow;
      z += pz ? -slopeFront : slopeBack;
    }
    c[static_cast<std::size_t>(i)] = {x, y, z};
  }
  return c;
}

void VehicleMeshBatch::addSolid(const SolidCorners& corners, const Mat4& at, float cell) {
  // The six faces as corner indices in order round each face.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  Mesh& m = *mesh_;
  // The inverse transpose keeps normals at right angles to their faces under uneven scaling.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(at)));
  Vec3 centre(0.0f);
  for (const Vec3& c : corners)
    centre += c * 0.125f;
  for (const auto& f : kFaces) {
    Vec3 a = corners[static_cast<std::size_t>(f[0])], b = corners[static_cast<std::size_t>(f[1])];
    Vec3 c = corners[static_cast<std::size_t>(f[2])], d = corners[static_cast<std::size_t>(f[3])];
    // The cross product of the diagonals still gives a normal when one edge has shrunk to a point.
    Vec3 n = glm::cross(c - a, d - b);
    if (glm::length(n) < 1e-9f) continue;  // a face pulled to a line
    n = glm::normalize(n);
    // Wind each face counter-clockwise seen from outside.
    if (glm::dot(n, (a + b + c + d) * 0.25f - centre) < 0) {
      // Swapping b and d reverses the ring while a and c stay opposite each other.
      std::swap(b, d);
      n = -n;
    }
    int cu = 1, cv = 1;
    if (cell > 0) {
      // Measures the longer of two opposite edges and rounds up: 1 m at a cell of 0.4 gives 3
      // columns.
      cu = std::max(
          1, static_cast<int>(std::ceil(std::max(glm::length(b - a), glm::length(c - d)) / cell)));
      cv = std::max(
          1, static_cast<int>(std::ceil(std::max(glm::length(d - a), glm::length(c - b)) / cell)));
    }
    Vec3 wn = glm::normalize(normalMat * n);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Both loops include their end, as 3 by 2 cells need 4 by 3 vertices. Faces share no vertices,
    // which keeps the shading flat.
    for (int j = 0; j <= cv; ++j) {
      float t = static_cast<float>(j) / static_cast<float>(cv);
      for (int i = 0; i <= cu; ++i) {
        float s = static_cast<float>(i) / static_cast<float>(cu);
        Vec3 p = (a * (1 - s) + b * s) * (1 - t) + (d * (1 - s) + c * s) * t;
        m.vertices.push_back(Vec3(at * Vec4(p, 1.0f)));
        m.normals.push_back(wn);
      }
    }
    auto row = static_cast<std::uint32_t>(cu + 1);
    for (int j = 0; j < cv; ++j) {
      for (int i = 0; i < cu; ++i) {
        std::uint32_t k =
            base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        for (std::uint32_t x : {k, k + 1, k + row + 1, k, k + row + 1, k + row})
          m.indices.push_back(x);
      }
    }
  }
}

void VehicleMeshBatch::addMesh(const Mesh& part, const Mat4& at) {
  Mesh& m = *mesh_;
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(at)));
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    m.vertices.push_back(Vec3(at * Vec4(part.vertices[i], 1.0f)));
    Vec3 n = i < part.normals.size() ? normalMat * part.normals[i] : Vec3(0, 1, 0);
    float len = glm::length(n);
    // A normal too short to divide by its length becomes straight up.
    m.normals.push_back(len > 1e-9f ? n / len : Vec3(0, 1, 0));
  }
  // A mirrored placement turns the triangles inside out; wind them back.
  bool flip = glm::determinant(glm::mat3(at)) < 0;
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    std::uint32_t x = part.indices[i], y = part.indices[i + 1], z = part.indices[i + 2];
    if (flip) std::swap(y, z);
    for (std::uint32_t k : {x, y, z})
      m.indices.push_back(base + k);
  }
}

MeshRef VehicleMeshBatch::finish() {
  MeshRef done = std::move(mesh_);
  done->recalculateBounds();
  // The move left `mesh_` null, and the other methods dereference it.
  mesh_ = std::make_shared<Mesh>();
  return done;
}

}  // namespace ape
