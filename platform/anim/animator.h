#pragma once
// Animator: runs an AnimatorController on this object on scaled game time (so it stops
// at time scale 0 and while disabled) and poses the object's skinned renderer.
//
// Parameters: bools hold until set again; a trigger stays set until a transition uses it,
// and one trigger fires one transition. While a cross-fade runs no other transition
// starts; conditions are looked at again once it ends. With applyRootMotion the clips'
// root motion moves the object; without it the object stays where game code puts it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class SkinnedMeshRenderer;

class Animator : public Behaviour {
 public:
  AnimatorControllerRef controller;
  SkeletonRef skeleton;
  bool applyRootMotion = false;
  Ref<SkinnedMeshRenderer> target;  // drawn with this animator's pose; found in children

  Animator() = default;
  Animator(const Animator& other);
  Animator& operator=(const Animator&) = delete;

  // Parameters by name; unknown names are logged and ignored (read as false).
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);

  // Fades to a state by name from code, whatever the transitions say.
  void crossFade(std::string_view state, float duration);
  void play(std::string_view state) { crossFade(state, 0.0f); }

  // The state playing (the one faded to, during a cross-fade); empty without a controller.
  std::string_view currentState() const;
  bool isInTransition() const { return previous_ >= 0; }
  // Seconds the current state has played.
  float stateTime() const { return time_; }
  const Pose& pose() const { return pose_; }

  void Awake() override;
  void Update() override;

  // Advances by `dt` seconds: transitions, clip times, pose and root motion. Update calls
  // it with the frame's scaled time.
  void advance(float dt);

 private:
  int parameterIndex(std::string_view name, AnimatorParameter::Kind kind) const;
  bool conditionsHold(const AnimatorTransition& t);
  void start(int state, float duration);
  void ensureParameters();
  // The skeleton's rest pose (no bones without a skeleton), written over `pose`.
  void restPose(Pose& pose) const;
  // `to` becomes the blend from `from` towards it by `weight`, as blendPoses gives.
  static void blendInto(const Pose& from, Pose& to, float weight);

  std::vector<bool> values_;
  int current_ = -1;
  int previous_ = -1;
  float time_ = 0, previousTime_ = 0;
  float fade_ = 0, fadeDuration_ = 0;
  Pose pose_;
  Pose from_;  // the pose faded from during a cross-fade
  std::vector<Mat4> matrices_;
};

}  // namespace ape
