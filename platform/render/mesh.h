#pragma once
// Mesh: triangles on the CPU. Vertices are writable (the damage model dents them); the
// renderer re-uploads a mesh whose version changed. Meshes are procedural: see the
// builders below.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace ape {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise from outside

  const Bounds& bounds() const { return bounds_; }
  // Call after changing vertices: recomputes the bounds and marks the mesh for upload.
  void recalculateBounds();
  // Recomputes smooth normals from the triangles.
  void recalculateNormals();
  void markChanged() { ++version_; }
  std::uint64_t version() const { return version_; }

  // Procedural shapes, centred on the origin unless said otherwise.
  static std::shared_ptr<Mesh> box(const Vec3& size);
  static std::shared_ptr<Mesh> plane(float width, float depth, int cells = 1);  // faces +Y
  static std::shared_ptr<Mesh> sphere(float radius, int rings = 12, int segments = 24);
  // Axis along +Y.
  static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24);
  static std::shared_ptr<Mesh> cone(float radius, float height, int segments = 24);
  static std::shared_ptr<Mesh> capsule(float radius, float height, int segments = 16);
  // Ring in the XY plane (its hole looks along Z, as a ring to drive through).
  static std::shared_ptr<Mesh> torus(float radius, float tube, int segments = 32, int sides = 12);

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace ape
