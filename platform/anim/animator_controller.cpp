/*
 * Builds a state machine by appending to three lists; an index handed out is the entry's place in
 * its list and stays valid, since nothing here removes or reorders entries.
 */
#include "platform/anim/animator_controller.h"

namespace ape {

int AnimatorController::addState(std::string name, AnimationClipRef clip, float speed) {
  states_.push_back({std::move(name), std::move(clip), speed});
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::addBool(std::string name, bool defaultValue) {
  parameters_.push_back({std::move(name), AnimatorParameter::Kind::Bool, defaultValue});
}

void AnimatorController::addTrigger(std::string name) {
  parameters_.push_back({std::move(name), AnimatorParameter::Kind::Trigger, false});
}

// Neither index is checked against the states. The returned reference points into the vector, so
// finish setting its fields before the next call, which may reallocate and leave it dangling.
AnimatorTransition& AnimatorController::addTransition(int from, int to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      float duration) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

// Names are not checked for duplicates when added; the earliest match wins.
int AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ape
