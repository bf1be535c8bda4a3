#pragma once
// AIAgent: a patrol that walks (or drives) its loop of waypoints on the navigation mesh
// for ever at a fixed speed. A waypoint counts as reached on the horizontal plane alone,
// so one placed above or below the mesh is still passed; the destination handed to the
// navigation agent keeps the waypoint's height.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ape {

class NavMeshAgent;

class AIAgent : public Behaviour {
 public:
  Ref<NavMeshAgent> nav;             // the agent on this object, taken at creation
  float patrolSpeed = 3;             // m/s, given to the agent every frame
  std::vector<Vec3> waypoints;       // the loop, in order (scene data; at least one)
  int curWaypoint = 0;               // the waypoint being approached
  int maxWaypoint = 0;               // last index of waypoints, set at creation
  float minWaypointDistance = 0.1f;  // horizontal reach, m

  void Awake() override;
  void Update() override;
  void Patrolling();

 private:
  bool warnedEmpty_ = false;
};

}  // namespace ape
