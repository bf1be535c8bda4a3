/*
 * Drives a character's Animator in two ways: setState fades straight to a state by name, while the
 * controller built here also moves between states on its parameters. The names from stateName must
 * match those given to addState, because they are the only link between the two.
 */
#include "platform/anim/character_animation.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

namespace ape {

std::string_view CharacterAnimation::stateName(State s) {
  switch (s) {
    case State::Standing:
      return "Idle";
    case State::Walking:
      return "Walk";
    case State::Running:
      return "Run";
    case State::Alarmed:
      return "Alarmed";
    case State::Call:
      return "Call";
  }
  return "Idle";
}

void CharacterAnimation::setState(State s) {
  state = s;
  // The animator found is kept for later calls; without one only `state` is recorded.
  if (!animator) animator = getComponent<Animator>();
  if (animator) animator->crossFade(stateName(s), fadeSeconds);
}

void CharacterAnimation::Start() {
  setState(state);
}

std::shared_ptr<AnimatorController> CharacterAnimation::makeController(
    const CharacterClips& clips) {
  using C = AnimatorCondition;
  auto c = std::make_shared<AnimatorController>();
  int idle = c->addState("Idle", clips.idle);
  int walk = c->addState("Walk", clips.walk);
  int run = c->addState("Run", clips.run);
  // Without a backward clip the forward run stands in; the speed is -1 in both cases.
  int back = c->addState("RunBackward", clips.runBackward ? clips.runBackward : clips.run, -1.0f);
  int alarmed = c->addState("Alarmed", clips.alarmed);
  int call = c->addState("Call", clips.call);
  c->defaultState = idle;
  c->addBool("Moving");
  c->addBool("canRunForward");
  c->addBool("canRunBackward");
  c->addBool("Alarmed");
  c->addTrigger("Call");
  c->addTransition(AnimatorTransition::kAnyState, call, {{"Call", C::Mode::If}}, 0.15f);
  // With no conditions, only the exit time holds this back: at the default 1.0 the call plays its
  // whole clip first.
  c->addTransition(call, idle, {}, 0.25f).hasExitTime = true;
  // Order decides ties: with canRunForward and Moving both true, idle goes to run, not walk.
  c->addTransition(idle, run, {{"canRunForward", C::Mode::If}});
  c->addTransition(run, idle, {{"canRunForward", C::Mode::IfNot}});
  c->addTransition(idle, back, {{"canRunBackward", C::Mode::If}});
  c->addTransition(back, idle, {{"canRunBackward", C::Mode::IfNot}});
  c->addTransition(idle, walk, {{"Moving", C::Mode::If}});
  c->addTransition(walk, idle, {{"Moving", C::Mode::IfNot}});
  c->addTransition(idle, alarmed, {{"Alarmed", C::Mode::If}});
  c->addTransition(alarmed, idle, {{"Alarmed", C::Mode::IfNot}});
  return c;
}

}  // namespace ape
