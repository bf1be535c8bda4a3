/*
 * Runs a state machine of clips and turns its result into bone matrices. Each advance first lets
 * at most one transition fire, then moves the clip times and the cross-fade on, records what the
 * pose depends on in inputs_, applies root motion and tells the renderer that its bones changed.
 * The pose itself is sampled later, when pose() or writeBones() finds poseStale_ set. Parameter
 * setters only change values_; the next advance that is free to start a transition reads them.
 */
#include "platform/anim/animator.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace ape {

// Copies the setup and parameter values but no playback state: current_ stays -1, so the copy
// begins in the default state, and posed_ stays empty until its own first advance.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      controller(other.controller),
      skeleton(other.skeleton),
      applyRootMotion(other.applyRootMotion),
      target(other.target),
      values_(other.values_) {}

// Rebuilds the lookup tables when the controller, or its number of transitions, parameters or
// states, differs from what they were built for. Code that indexes values_ or the tables relies on
// this having run.
void Animator::ensureParameters() {
  if (!controller) return;
  const auto& params = controller->parameters();
  if (resolvedFor_ != controller || resolvedTransitions_ != controller->transitions().size() ||
      resolvedParameters_ != params.size() || fromState_.size() != controller->states().size()) {
    resolvedFor_ = controller;
    resolvedTransitions_ = controller->transitions().size();
    resolvedParameters_ = params.size();
    conditionParams_.clear();
    firstCondition_.clear();
    fromAny_.clear();
    fromState_.assign(controller->states().size(), {});
    const auto& transitions = controller->transitions();
    for (std::size_t k = 0; k < transitions.size(); ++k) {
      const AnimatorTransition& t = transitions[k];
      // All conditions lie in one flat array, so each transition needs its start: transitions with
      // 2, 0 and 1 conditions start at 0, 2 and 2.
      firstCondition_.push_back(conditionParams_.size());
      for (const AnimatorCondition& c : t.conditions)
        conditionParams_.push_back(controller->findParameter(c.parameter));
      if (t.from == AnimatorTransition::kAnyState) {
        fromAny_.push_back(static_cast<int>(k));
      } else if (t.from >= 0 && static_cast<std::size_t>(t.from) < fromState_.size()) {
        fromState_[static_cast<std::size_t>(t.from)].push_back(static_cast<int>(k));
      }
    }
  }
  // Values survive while the count matches, which lets a copied animator keep those of its source.
  // A changed count puts every parameter back to its default.
  if (values_.size() == params.size()) return;
  values_.resize(params.size());
  for (std::size_t i = 0; i < params.size(); ++i)
    values_[i] = params[i].defaultValue;
}

// A parameter of the wrong kind counts as missing, so setBool cannot set a trigger.
int Animator::parameterIndex(std::string_view name, AnimatorParameter::Kind kind) const {
  int i = controller ? controller->findParameter(name) : -1;
  if (i < 0 || controller->parameters()[static_cast<std::size_t>(i)].kind != kind) {
    Log::warn("animator of '", attached() ? gameObject().name() : std::string(), "': no ",
              kind == AnimatorParameter::Kind::Bool ? "bool" : "trigger", " parameter '", name,
              "'");
    return -1;
  }
  return i;
}

void Animator::setBool(std::string_view name, bool value) {
  ensureParameters();
  int i = parameterIndex(name, AnimatorParameter::Kind::Bool);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

// Being const, this cannot size values_; before that has happened it answers with the controller's
// default.
bool Animator::getBool(std::string_view name) const {
  int i = parameterIndex(name, AnimatorParameter::Kind::Bool);
  return i >= 0 && static_cast<std::size_t>(i) < values_.size()
             ? values_[static_cast<std::size_t>(i)]
             : (i >= 0 && controller->parameters()[static_cast<std::size_t>(i)].defaultValue);
}

void Animator::setTrigger(std::string_view name) {
  ensureParameters();
  int i = parameterIndex(name, AnimatorParameter::Kind::Trigger);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = true;
}

void Animator::resetTrigger(std::string_view name) {
  ensureParameters();
  int i = parameterIndex(name, AnimatorParameter::Kind::Trigger);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = false;
}

std::string_view Animator::currentState() const {
  if (!controller || current_ < 0) return {};
  return controller->states()[static_cast<std::size_t>(current_)].name;
}

void Animator::crossFade(std::string_view state, float duration) {
  int s = controller ? controller->findState(state) : -1;
  if (s < 0) {
    Log::warn("animator: no state '", state, "'");
    return;
  }
  start(s, duration);
}

// With a duration, the state playing so far becomes the one faded from and its clip keeps running.
// Called during a fade, this drops the older state and fades from the newer one. A zero duration,
// or no current state, cuts straight over.
void Animator::start(int state, float duration) {
  if (duration > 0 && current_ >= 0) {
    previous_ = current_;
    previousTime_ = time_;
    fade_ = 0;
    fadeDuration_ = duration;
  } else {
    previous_ = -1;
  }
  current_ = state;
  time_ = 0;
}

// Has a side effect when it returns true: the triggers are spent, so the caller must then start
// the transition.
bool Animator::conditionsHold(const AnimatorTransition& t, std::size_t firstCondition) {
  const auto& params = controller->parameters();
  const int* index = conditionParams_.data() + firstCondition;
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    int i = index[k];
    // An unknown parameter blocks its transition for good, even under IfNot.
    if (i < 0) return false;
    bool v = values_[static_cast<std::size_t>(i)];
    if ((c.mode == AnimatorCondition::Mode::If) != v) return false;
  }
  if (t.hasExitTime) {
    const AnimatorState& s = controller->states()[static_cast<std::size_t>(current_)];
    float length = s.clip ? s.clip->length : 0.0f;
    // Playing time is scaled by speed before the comparison: with a 2 s clip, exitTime 0.5 and
    // speed 2, the transition may fire after 0.5 s. Failing here leaves the triggers set for a
    // later try.
    if (time_ * std::abs(s.speed) < t.exitTime * length) return false;
  }
  // The transition fires: it uses up the triggers it asked for.
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    int i = index[k];
    if (params[static_cast<std::size_t>(i)].kind == AnimatorParameter::Kind::Trigger) {
      values_[static_cast<std::size_t>(i)] = false;
    }
  }
  return true;
}

void Animator::restPose(Pose& pose) const {
  pose.rotations.assign(skeleton ? static_cast<std::size_t>(skeleton->size()) : 0u,
                        Quat(1, 0, 0, 0));
  pose.rootOffset = Vec3(0.0f);
}

void Animator::blendInto(const Pose& from, Pose& to, float weight) {
  // Poses with different bone counts cannot be blended in place, so they go through blendPoses.
  if (from.rotations.size() != to.rotations.size()) {
    to = blendPoses(from, to, weight);
    return;
  }
  for (std::size_t i = 0; i < to.rotations.size(); ++i)
    to.rotations[i] = math::nlerp(from.rotations[i], to.rotations[i], weight);
  to.rootOffset = math::lerp(from.rootOffset, to.rootOffset, weight);
}

void Animator::Awake() {
  ensureParameters();
  if (controller && current_ < 0 && !controller->states().empty()) {
    start(std::min(controller->defaultState, static_cast<int>(controller->states().size()) - 1),
          0.0f);
  }
  if (!target) target = getComponentInChildren<SkinnedMeshRenderer>(true);
  // A zero step fires no transition and moves no clip; it only records the pose inputs and informs
  // the renderer.
  advance(0.0f);
}

void Animator::Update() {
  advance(Time::deltaTime());
}

void Animator::advance(float dt) {
  if (!controller || controller->states().empty()) return;
  ensureParameters();
  if (current_ < 0) start(controller->defaultState, 0.0f);
  if (previous_ < 0 && dt > 0) {
    // Transitions from any state first, then those of the current state, each in the
    // order they were added; the first that holds fires.
    const auto& transitions = controller->transitions();
    auto tryAll = [&](const std::vector<int>& list, bool any) {
      for (int k : list) {
        const AnimatorTransition& t = transitions[static_cast<std::size_t>(k)];
        // Skipped before its conditions are tested, so a trigger aimed at the state already
        // playing is not used up and that state does not restart.
        if (any && t.to == current_) continue;
        if (!conditionsHold(t, firstCondition_[static_cast<std::size_t>(k)])) continue;
        start(t.to, t.duration);
        return true;
      }
      return false;
    };
    if (!tryAll(fromAny_, true) && static_cast<std::size_t>(current_) < fromState_.size()) {
      tryAll(fromState_[static_cast<std::size_t>(current_)], false);
    }
  }
  const auto& states = controller->states();
  // Read after the transitions, since current_ may just have changed; a state entered in this step
  // already receives its dt.
  const AnimatorState& cur = states[static_cast<std::size_t>(current_)];
  time_ += dt;
  inputs_ = {current_, time_, -1, 0.0f, 1.0f};
  Vec3 rootVelocity = cur.clip ? cur.clip->rootVelocity : Vec3(0.0f);
  if (previous_ >= 0) {
    previousTime_ += dt;
    // The fade grows by its share of the duration: 0.05 s steps in a 0.2 s fade add 0.25 each.
    fade_ += fadeDuration_ > 0 ? dt / fadeDuration_ : 1.0f;
    const AnimatorState& prev = states[static_cast<std::size_t>(previous_)];
    Vec3 prevVelocity = prev.clip ? prev.clip->rootVelocity : Vec3(0.0f);
    float w = math::clamp01(fade_);
    inputs_.from = previous_;
    inputs_.fromTime = previousTime_;
    inputs_.weight = w;
    rootVelocity = math::lerp(prevVelocity, rootVelocity, w);
    // Cleared only after inputs_ was filled, so the last step still blends, at full weight, and
    // transitions are tried again from the next advance.
    if (fade_ >= 1.0f) previous_ = -1;
  }
  if (applyRootMotion && dt > 0 && attached()) {
    transform().translate(rootVelocity * dt * cur.speed);
  }
  poseStale_ = true;
  // Ref assignment costs a reference count and a look-up, so it is done only on a change.
  SkinnedMeshRenderer* posed = posed_.get();
  if (posed != nullptr && posed_ != target) posed->forgetSource(this);
  SkinnedMeshRenderer* wanted = skeleton ? target.get() : nullptr;
  if (posed != wanted) posed_ = wanted;
  if (wanted != nullptr) wanted->bonesChangedIn(this);
}

// The pose is built in place in pose_ (and the faded-from one in from_), so a frame
// allocates nothing once the arrays have their size.
void Animator::buildPose() {
  poseStale_ = false;
  // Sampling leaves bones without a track alone, so the arrays are reset first; otherwise
  // rotations from an earlier pose would remain.
  restPose(pose_);
  if (!controller || inputs_.state < 0) return;
  const auto& states = controller->states();
  const AnimatorState& cur = states[static_cast<std::size_t>(inputs_.state)];
  // Speed is applied here, as time_ counts unscaled seconds.
  if (cur.clip) cur.clip->sample(inputs_.time * cur.speed, pose_);
  if (inputs_.from >= 0) {
    const AnimatorState& prev = states[static_cast<std::size_t>(inputs_.from)];
    restPose(from_);
    if (prev.clip) prev.clip->sample(inputs_.fromTime * prev.speed, from_);
    blendInto(from_, pose_, inputs_.weight);
  }
}

const Pose& Animator::pose() {
  if (poseStale_) buildPose();
  return pose_;
}

void Animator::writeBones(std::vector<Mat4>& bones) {
  if (poseStale_) buildPose();
  // Without a skeleton, `bones` is left as it was.
  if (skeleton) skeleton->skinningMatrices(pose_, bones);
}

Animator::~Animator() {
  // The renderer holds this animator as its bone source, so it must let go before the object is
  // gone.
  if (posed_) posed_->forgetSource(this);
}

}  // namespace ape
