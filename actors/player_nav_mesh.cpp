/*
 * Sends the agent to the target's current position again on each frame, so a moving target is
 * followed; without an agent or a target no destination is set.
 */
#include "actors/player_nav_mesh.h"

#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ape {

void PlayerNavMesh::Start() {
  agent = getComponent<NavMeshAgent>();
}

void PlayerNavMesh::Update() {
  if (agent && target) agent->setDestination(target->position());
}

void PlayerNavMesh::switchingOffRootMotion() {
  if (auto* a = getComponentInChildren<Animator>(true)) a->applyRootMotion = false;
}

void PlayerNavMesh::switchingOnRootMotion() {
  if (auto* a = getComponentInChildren<Animator>(true)) a->applyRootMotion = true;
}

}  // namespace ape
