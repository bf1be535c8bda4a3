#pragma once
// AnimatorController: the shared description of an animation state machine: parameters
// (bools and triggers), states (a clip each) and transitions between them. Animators
// hold one by reference and keep their own parameter values and state.
//
// A transition fires when all its conditions hold (and, with an exit time, once the
// current state has played that fraction of its clip). Transitions from any state are
// looked at first, then those of the current state, each in the order they were added.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace ape {

struct AnimatorParameter {
  enum class Kind { Bool, Trigger };
  std::string name;
  Kind kind = Kind::Bool;
  bool defaultValue = false;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot };  // a trigger condition is If on the trigger
  std::string parameter;
  Mode mode = Mode::If;
};

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;
  float speed = 1.0f;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.2f;     // cross-fade, seconds
  bool hasExitTime = false;  // wait until `exitTime` of the current clip has played
  float exitTime = 1.0f;     // fraction of the clip's length
};

class AnimatorController {
 public:
  int addState(std::string name, AnimationClipRef clip, float speed = 1.0f);
  void addBool(std::string name, bool defaultValue = false);
  void addTrigger(std::string name);
  AnimatorTransition& addTransition(int from, int to, std::vector<AnimatorCondition> conditions,
                                    float duration = 0.2f);

  int findState(std::string_view name) const;      // -1 when absent
  int findParameter(std::string_view name) const;  // -1 when absent
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState = 0;

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace ape
