#pragma once
// SkinnedMeshRenderer: draws a SkinnedMesh posed by bone matrices (an animator writes
// them every frame). Without matrices the mesh is drawn in its rest pose.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh.h"

namespace ape {

// What poses a skinned renderer on demand (an animator): it writes the bone matrices of
// its latest pose when they are read.
class BoneSource {
 public:
  virtual void writeBones(std::vector<Mat4>& bones) = 0;

 protected:
  ~BoneSource() = default;
};

class SkinnedMeshRenderer : public Behaviour {
 public:
  SkinnedMeshRef mesh;
  MaterialRef material;  // its colour tints the vertex colours

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
      : Behaviour(other), mesh(other.mesh), material(other.material), bones_(other.bones_) {}
  SkinnedMeshRenderer& operator=(const SkinnedMeshRenderer&) = delete;

  void setBoneMatrices(const std::vector<Mat4>& bones) {
    bones_ = bones;
    source_ = nullptr;
  }
  // A source's pose changed: its matrices are worked out when next read, so a pose that
  // nothing draws (a run without a window) costs nothing.
  void bonesChangedIn(BoneSource* source) { source_ = source; }
  // The source is going away; the matrices stay as they were last read.
  void forgetSource(const BoneSource* source) {
    if (source_ == source) source_ = nullptr;
  }
  const std::vector<Mat4>& boneMatrices() {
    if (source_ != nullptr) {
      source_->writeBones(bones_);
      source_ = nullptr;
    }
    return bones_;
  }

 protected:
  // Joins the runtime's live list of this type, which the skinned pass walks.
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  std::vector<Mat4> bones_;
  BoneSource* source_ = nullptr;  // set while bones_ lags behind its pose
};

}  // namespace ape
