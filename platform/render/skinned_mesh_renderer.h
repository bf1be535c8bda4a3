#pragma once
// SkinnedMeshRenderer: draws a SkinnedMesh posed by bone matrices (an animator writes
// them every frame). Without matrices the mesh is drawn in its rest pose.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh.h"

namespace ape {

class SkinnedMeshRenderer : public Behaviour {
 public:
  SkinnedMeshRef mesh;
  MaterialRef material;  // its colour tints the vertex colours

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
      : Behaviour(other), mesh(other.mesh), material(other.material), bones_(other.bones_) {}
  SkinnedMeshRenderer& operator=(const SkinnedMeshRenderer&) = delete;

  void setBoneMatrices(const std::vector<Mat4>& bones) { bones_ = bones; }
  const std::vector<Mat4>& boneMatrices() const { return bones_; }

 protected:
  // Joins the runtime's live list of this type, which the skinned pass walks.
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  std::vector<Mat4> bones_;
};

}  // namespace ape
