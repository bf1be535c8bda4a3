/*
 * Replaces the shared mesh with this filter's own copy once, on first non-null access.
 */
#include "platform/render/mesh_filter.h"

namespace ape {

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  if (!owned_) {
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    owned_ = true;
  }
  return sharedMesh.get();
}

}  // namespace ape
