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
#include "platform/render/skinned_mesh_renderer.h"

namespace ape {

// The pose is worked out from the clips only when something reads it: the skinned pass
// through its renderer's bone matrices, or pose(). Clip times, transitions and root motion
// advance every frame either way, so a run that draws nothing keeps the same state.
class Animator : public Behaviour, public BoneSource {
 public:
  AnimatorControllerRef controller;
  SkeletonRef skeleton;
  bool applyRootMotion = false;
  Ref<SkinnedMeshRenderer> target;  // drawn with this animator's pose; found in children

  Animator() = default;
  Animator(const Animator& other);
  Animator& operator=(const Animator&) = delete;
  ~Animator() override;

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
  const Pose& pose();

  void Awake() override;
  void Update() override;

  // Advances by `dt` seconds: transitions, clip times, pose and root motion. Update calls
  // it with the frame's scaled time.
  void advance(float dt);

  // The current pose's skinning matrices (what the renderer reads).
  void writeBones(std::vector<Mat4>& bones) override;

 private:
  // What the pose of the last advance is sampled from: the state and its time, and during
  // a cross-fade the state faded from, its time and the weight of the new one.
  struct PoseInputs {
    int state = -1;
    float time = 0;
    int from = -1;
    float fromTime = 0;
    float weight = 1;
  };
  void buildPose();

  int parameterIndex(std::string_view name, AnimatorParameter::Kind kind) const;
  // `firstCondition`: where the transition's conditions start in conditionParams_.
  bool conditionsHold(const AnimatorTransition& t, std::size_t firstCondition);
  void start(int state, float duration);
  void ensureParameters();
  // The skeleton's rest pose (no bones without a skeleton), written over `pose`.
  void restPose(Pose& pose) const;
  // `to` becomes the blend from `from` towards it by `weight`, as blendPoses gives.
  static void blendInto(const Pose& from, Pose& to, float weight);

  std::vector<bool> values_;
  // The parameter index of every transition's conditions, in order (-1: unknown name),
  // looked up once per controller instead of by name every frame; where each transition's
  // conditions start in it; and the transitions to look at, in their order: those from any
  // state, and those from each state.
  std::vector<int> conditionParams_;
  std::vector<std::size_t> firstCondition_;
  std::vector<int> fromAny_;
  std::vector<std::vector<int>> fromState_;
  AnimatorControllerRef resolvedFor_;  // held, so a new controller never shares its address
  std::size_t resolvedTransitions_ = 0, resolvedParameters_ = 0;
  int current_ = -1;
  int previous_ = -1;
  float time_ = 0, previousTime_ = 0;
  float fade_ = 0, fadeDuration_ = 0;
  PoseInputs inputs_;
  bool poseStale_ = false;
  Pose pose_;
  Pose from_;                       // the pose faded from during a cross-fade
  Ref<SkinnedMeshRenderer> posed_;  // the renderer last told of a new pose
};

}  // namespace ape
