#pragma once
// NavGeometry: the triangles a navigation mesh is built from. Walkable triangles become
// floor where they are flat enough; blocked ones are solid and cut the floor under and
// around them (buildings, walls, parked obstacles).

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace ape {

struct NavMeshSettings;

class NavGeometry {
 public:
  // One triangle; its winding does not matter (floor triangles are turned to face up).
  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool walkable);
  // An oriented box: `center` and `size` in the local space of `localToWorld`.
  void addBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, bool walkable);
  // An axis-aligned box in world space.
  void addBox(const Vec3& center, const Vec3& size, bool walkable);

  bool empty() const { return walkable_.empty(); }
  std::size_t triangleCount() const { return walkable_.size(); }
  const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per vertex
  const std::vector<int>& indices() const { return indices_; }      // three per triangle
  const std::vector<bool>& walkable() const { return walkable_; }
  Bounds bounds() const;

  // The solid space of a blocked box: its footprint (convex, seen from above) and height
  // range. Floor anywhere inside, including the ground under the box, is cut out.
  struct Volume {
    std::vector<Vec3> footprint;  // x, z of each corner; y unused
    float minY = 0, maxY = 0;
  };
  const std::vector<Volume>& volumes() const { return volumes_; }

  // A 64-bit digest of the triangles and the build settings: the key of a cached mesh.
  std::uint64_t hash(const NavMeshSettings& settings) const;

 private:
  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<bool> walkable_;
  std::vector<Volume> volumes_;
};

}  // namespace ape
