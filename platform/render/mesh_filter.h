#pragma once
// MeshFilter: the mesh an object draws. `sharedMesh` may be used by many objects;
// `mesh()` gives this object its own copy on first use, so editing it (dents) touches no
// other object.

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace ape {

class MeshFilter : public Component {
 public:
  MeshRef sharedMesh;

  MeshFilter() = default;
  explicit MeshFilter(MeshRef shared) : sharedMesh(std::move(shared)) {}
  // A clone starts sharing again: its first mesh() makes its own copy.
  MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

  Mesh* mesh();

 private:
  bool owned_ = false;
};

}  // namespace ape
