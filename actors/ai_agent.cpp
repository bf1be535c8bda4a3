/*
 * Steers the navigation agent toward one waypoint at a time and moves the index on once that point
 * is within reach.
 */
#include "actors/ai_agent.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ape {

void AIAgent::Awake() {
  nav = getComponent<NavMeshAgent>();
  // Counted once, so Patrolling wraps here even if waypoints grows later; an empty list gives -1.
  maxWaypoint = static_cast<int>(waypoints.size()) - 1;
}

void AIAgent::Update() {
  Patrolling();
}

void AIAgent::Patrolling() {
  if (!nav) return;
  nav->speed = patrolSpeed;
  // An empty loop is a scene error: the agent has nowhere to go.
  if (waypoints.empty() || curWaypoint < 0 || curWaypoint >= static_cast<int>(waypoints.size())) {
    if (!warnedEmpty_) Log::warn("patrol '", gameObject().name(), "' has no waypoint to go to");
    warnedEmpty_ = true;
    return;
  }
  Vec3 at = nav->transform().position();
  const Vec3& wp = waypoints[static_cast<std::size_t>(curWaypoint)];
  float flat = glm::length(Vec2(at.x - wp.x, at.z - wp.z));
  // With three waypoints maxWaypoint is 2 and the index runs 0, 1, 2, 0.
  if (flat <= minWaypointDistance) curWaypoint = curWaypoint >= maxWaypoint ? 0 : curWaypoint + 1;
  nav->setDestination(waypoints[static_cast<std::size_t>(curWaypoint)]);
}

}  // namespace ape
