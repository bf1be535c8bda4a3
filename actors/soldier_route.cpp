/*
 * Steers the agent to stops[current] on each frame and moves the index on after an unbroken stay
 * of `dwell` seconds; SoldierDropOff::release() fills the stops and resets index and timer.
 */
#include "actors/soldier_route.h"

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ape {

void SoldierRoute::Start() {
  if (!agent) agent = getComponent<NavMeshAgent>();
  if (!animator) animator = getComponentInChildren<Animator>(true);
}

bool SoldierRoute::atStop() const {
  if (current >= static_cast<int>(stops.size()) || !stops[static_cast<std::size_t>(current)]) {
    return false;
  }
  Vec3 d = transform().position() - stops[static_cast<std::size_t>(current)]->position();
  return glm::length(Vec2(d.x, d.z)) <= arriveDistance;
}

void SoldierRoute::Update() {
  if (!agent || current >= static_cast<int>(stops.size())) return;
  const Ref<Transform>& stop = stops[static_cast<std::size_t>(current)];
  // A stop whose object is gone is passed over, one a frame.
  if (!stop) {
    ++current;
    return;
  }
  agent->speed = walkSpeed;
  agent->setDestination(stop->position());
  bool arrived = atStop() || agent->hasArrived();
  if (animator) animator->setBool("Moving", !arrived);
  if (!arrived) {
    standing = 0;
    return;
  }
  standing += Time::deltaTime();
  // The second test fails at the last stop, so the index stays there and the soldier keeps
  // standing.
  if (standing >= dwell && current + 1 < static_cast<int>(stops.size())) {
    ++current;
    standing = 0;
  }
}

}  // namespace ape
