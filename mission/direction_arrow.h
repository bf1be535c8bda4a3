#pragma once
// DirectionArrow: one level's route of waypoints toward its destination. The waypoints
// are the children, in sibling order, of the first child of this component's object;
// each carries a trigger tagged "Direction" (on itself or a direct child). The player's
// vehicle asks for the next waypoint when it drives through one or finishes a parking
// task, and turns its pointer toward the answer.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class DirectionArrow : public Behaviour {
 public:
  // The route in use: the one created last.
  static inline Ref<DirectionArrow> instance;

  Ref<GameObject> Destination;    // handed out after the last waypoint; optional
  Ref<GameObject> nextDirection;  // shown once the route is used up; optional
  std::vector<Ref<Transform>> directionPoints;
  int currentPointNumber = 0;  // index of the next waypoint to hand out

  void Awake() override;

  // The next waypoint in order, hiding the one handed out before it; nothing (and
  // nextDirection shown) once the route is used up.
  GameObject* GetNextPoint();
  // The waypoint after the one whose trigger `collided` the vehicle entered (the trigger
  // may be a child of the waypoint), or Destination at the end of the route.
  GameObject* GetNextPoint(Transform& collided);
  // Rebuilds directionPoints from the layout and restarts at the first waypoint.
  void GetDirectionPoints();
  // The selected level counted over all modes from 0; -1 for a mode outside 1 to 3.
  static int GetLEvelNumber();
};

}  // namespace ape
