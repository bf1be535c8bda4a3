#pragma once
// PlayerNavMesh: a walker that follows a target object over the navigation mesh, with two
// switches (for animation events) for the root motion of its animator.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class NavMeshAgent;
class Animator;

class PlayerNavMesh : public Behaviour {
 public:
  Ref<Transform> target;    // followed (scene reference)
  Ref<NavMeshAgent> agent;  // the agent of this object, taken on the first frame

  void Start() override;
  void Update() override;
  void switchingOffRootMotion();
  void switchingOnRootMotion();
};

}  // namespace ape
