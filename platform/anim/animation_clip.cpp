/*
 * Turns a clip and a time into a pose: the time is first brought into the clip, then each usable
 * track and the root offset are interpolated between the keys around it. blendPoses mixes two
 * finished poses.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace ape {
namespace {

// Needs at least one key, sorted by time. Times before the first key or after the last hold that
// key's value.
template <class Key, class Value, class Blend>
Value sampleKeys(const std::vector<Key>& keys, float t, Value Key::*field, Blend blend) {
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().*field;
  if (t >= keys.back().time) return keys.back().*field;
  // Finds the first key later than t; the early returns guarantee that it exists and has a
  // predecessor. Keys at 1 s and 3 s with t = 1.5 give f = 0.25.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1.0f;
  return blend(a.*field, b.*field, f);
}

}  // namespace

float AnimationClip::localTime(float time) const {
  if (length <= 0) return 0;
  return loop ? math::repeat(time, length) : math::clamp(time, 0.0f, length);
}

void AnimationClip::sample(float time, Pose& pose) const {
  float t = localTime(time);
  for (const BoneTrack& track : tracks) {
    if (track.keys.empty() || track.bone < 0 ||
        track.bone >= static_cast<int>(pose.rotations.size())) {
      continue;
    }
    pose.rotations[static_cast<std::size_t>(track.bone)] =
        sampleKeys(track.keys, t, &RotationKey::rotation,
                   [](const Quat& a, const Quat& b, float f) { return math::nlerp(a, b, f); });
  }
  if (!rootKeys.empty()) {
    pose.rootOffset =
        sampleKeys(rootKeys, t, &OffsetKey::offset,
                   [](const Vec3& a, const Vec3& b, float f) { return math::lerp(a, b, f); });
  }
}

Pose blendPoses(const Pose& a, const Pose& b, float weight) {
  // Starting from a copy of `a` keeps its bones that `b` lacks.
  Pose out = a;
  std::size_t n = std::min(a.rotations.size(), b.rotations.size());
  for (std::size_t i = 0; i < n; ++i) {
    out.rotations[i] = math::nlerp(a.rotations[i], b.rotations[i], weight);
  }
  out.rootOffset = math::lerp(a.rootOffset, b.rootOffset, weight);
  return out;
}

}  // namespace ape
