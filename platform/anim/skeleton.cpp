#include "platform/anim/skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ape {

int Skeleton::addBone(std::string name, int parent, const Vec3& offset) {
  if (parent >= size()) parent = -1;
  bones_.push_back({std::move(name), parent, offset});
  Vec3 base = parent >= 0 ? restPositions_[static_cast<std::size_t>(parent)] : Vec3(0.0f);
  restPositions_.push_back(base + offset);
  return size() - 1;
}

int Skeleton::find(std::string_view name) const {
  for (int i = 0; i < size(); ++i) {
    if (bones_[static_cast<std::size_t>(i)].name == name) return i;
  }
  return -1;
}

Pose Skeleton::restPose() const {
  Pose p;
  p.rotations.assign(bones_.size(), Quat(1, 0, 0, 0));
  return p;
}

void Skeleton::skinningMatrices(const Pose& pose, std::vector<Mat4>& out) const {
  out.resize(bones_.size());
  // First each bone's pose in model space (a parent comes before its children), then, in
  // place, the offset from the rest pose: no scratch array per call.
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const Bone& b = bones_[i];
    Quat r = i < pose.rotations.size() ? pose.rotations[i] : Quat(1, 0, 0, 0);
    Vec3 t = b.offset + (b.parent < 0 ? pose.rootOffset : Vec3(0.0f));
    Mat4 local = glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r);
    out[i] = b.parent >= 0 ? out[static_cast<std::size_t>(b.parent)] * local : local;
  }
  for (std::size_t i = 0; i < bones_.size(); ++i)
    out[i] = out[i] * glm::translate(Mat4(1.0f), -restPositions_[i]);
}

}  // namespace ape
