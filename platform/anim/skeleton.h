#pragma once
// Skeleton and Pose: the bones of a character and one moment of their movement.
// A bone sits at `offset` from its parent in the rest pose; a pose turns each bone about
// its own origin and may shift the root.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ape {

struct Bone {
  std::string name;
  int parent = -1;  // index of an earlier bone; -1 for the root
  Vec3 offset{0.0f};
};

struct Pose {
  std::vector<Quat> rotations;  // one per bone, relative to the rest pose
  Vec3 rootOffset{0.0f};        // added to the root's rest position
};

class Skeleton {
 public:
  // Appends a bone; its parent must already be there. Returns its index.
  int addBone(std::string name, int parent, const Vec3& offset);
  int find(std::string_view name) const;  // -1 when absent
  const std::vector<Bone>& bones() const { return bones_; }
  int size() const { return static_cast<int>(bones_.size()); }

  Pose restPose() const;
  // Model-space bone matrices: for skinning, each maps a rest-pose vertex bound to the
  // bone to its place in `pose`.
  void skinningMatrices(const Pose& pose, std::vector<Mat4>& out) const;

 private:
  std::vector<Bone> bones_;
  std::vector<Vec3> restPositions_;  // model-space rest position of each bone
};

using SkeletonRef = std::shared_ptr<const Skeleton>;

}  // namespace ape
