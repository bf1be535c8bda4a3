#pragma once
// VehicleMeshBatch: gathers the parts of a vehicle model that share a colour into one mesh,
// so a whole model draws in a handful of calls. Parts are six-faced solids given by their
// corners (boxes, and boxes whose top face is pulled in to slope a windscreen or a bonnet)
// and copies of the procedural meshes, each placed by a local matrix.

#include <array>
#include <cstddef>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace ape {

// Corner i of a solid is at (x, y, z) = (i & 1, i & 2, i & 4) of its box: bit set means +.
using SolidCorners = std::array<Vec3, 8>;

// The corners of a box of `size` (width, height, length) centred on the origin, whose top
// face is pulled back from the front by `slopeFront`, forward from the back by `slopeBack`
// and in from either side by `narrow` metres (all zero: a plain box).
SolidCorners boxCorners(const Vec3& size, float slopeFront = 0, float slopeBack = 0,
                        float narrow = 0);

class VehicleMeshBatch {
 public:
  // A solid with flat faces. `cell` > 0 splits each face into a grid of cells about that
  // many metres wide, so a dent anywhere on it has vertices to move; 0 keeps one quad.
  void addSolid(const SolidCorners& corners, const Mat4& at, float cell = 0);
  // A copy of `part` placed by `at`.
  void addMesh(const Mesh& part, const Mat4& at);

  bool empty() const { return mesh_->indices.empty(); }
  std::size_t triangles() const { return mesh_->indices.size() / 3; }
  // The gathered mesh, with its bounds; the batch starts empty again.
  MeshRef finish();

 private:
  MeshRef mesh_ = std::make_shared<Mesh>();
};

}  // namespace ape
