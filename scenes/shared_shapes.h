#pragma once
// SharedShapes: the procedural shapes of Mesh, one mesh per kind and size while any object
// draws it. The level objects of a kind (rings, cones, posts, stars) are alike in every one
// of the levels the gameplay scene holds, so they share one set of vertices on the CPU and
// one on the GPU instead of a copy each. An object that edits its mesh goes through
// MeshFilter::mesh(), which gives it a copy of its own first.

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace ape {

class SharedShapes {
 public:
  static MeshRef box(const Vec3& size);
  static MeshRef sphere(float radius, int rings = 12, int segments = 24);
  static MeshRef cylinder(float radius, float height, int segments = 24);
  static MeshRef cone(float radius, float height, int segments = 24);
  static MeshRef torus(float radius, float tube, int segments = 32, int sides = 12);
};

}  // namespace ape
