#pragma once
// AnimationClip: key-framed bone rotations over `length` seconds, sampled with a
// normalised blend between neighbouring keys. A looping clip wraps; another holds its
// last key. `rootVelocity` is the root motion of the clip (model space, m/s): it moves the
// object only when its animator applies root motion.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/skeleton.h"

namespace ape {

struct RotationKey {
  float time = 0;
  Quat rotation{1, 0, 0, 0};
};

struct BoneTrack {
  int bone = 0;
  std::vector<RotationKey> keys;  // in time order
};

struct OffsetKey {
  float time = 0;
  Vec3 offset{0.0f};
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  bool loop = true;
  std::vector<BoneTrack> tracks;
  std::vector<OffsetKey> rootKeys;  // bob and sway of the root, in time order
  Vec3 rootVelocity{0.0f};

  // Writes the clip's pose at `time` seconds over `pose` (bones without a track keep
  // their values).
  void sample(float time, Pose& pose) const;
  // `time` brought into the clip: wrapped when looping, clamped otherwise.
  float localTime(float time) const;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Blends b over a by `weight` (0 keeps a, 1 gives b), bone by bone.
Pose blendPoses(const Pose& a, const Pose& b, float weight);

}  // namespace ape
