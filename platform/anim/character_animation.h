#pragma once
// CharacterAnimation: the standing, walking, running, alarmed and call animations every
// character kind shares, on the character's Animator. Code switches the state with
// setState (a cross-fade); the scene's own parameters move it as well:
//   bools "Moving" (walk), "canRunForward", "canRunBackward" (run), "Alarmed";
//   trigger "Call" (plays the call once, then stands).

#include <memory>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class Animator;

struct CharacterClips {
  AnimationClipRef idle, walk, run, runBackward, alarmed, call;
};

class CharacterAnimation : public Behaviour {
 public:
  enum class State { Standing, Walking, Running, Alarmed, Call };

  State state = State::Standing;  // applied on the first frame
  float fadeSeconds = 0.25f;
  Ref<Animator> animator;  // the animator of this object when empty

  CharacterAnimation() = default;
  CharacterAnimation(const CharacterAnimation& other)
      : Behaviour(other),
        state(other.state),
        fadeSeconds(other.fadeSeconds),
        animator(other.animator) {}
  CharacterAnimation& operator=(const CharacterAnimation&) = delete;

  void setState(State s);
  void Start() override;

  static std::string_view stateName(State s);
  // The state machine of a character from its clips.
  static std::shared_ptr<AnimatorController> makeController(const CharacterClips& clips);
};

}  // namespace ape
