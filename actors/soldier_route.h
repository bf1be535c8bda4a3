#pragma once
// SoldierRoute: a soldier released at the drop-off walks, as a navigation agent, to each of
// its stops in turn (its ring, then the final destination), playing the walk while it
// moves. At each stop but the last it stands for `dwell` seconds, long enough for a ring
// to count the stay; at the last it stays.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class Animator;
class NavMeshAgent;

class SoldierRoute : public Behaviour {
 public:
  std::vector<Ref<Transform>> stops;  // scene objects to walk to, in order
  float dwell = 2.5f;                 // seconds at a stop before the next; a ring needs > 2
  float arriveDistance = 0.5f;        // m, on the flat, from the stop's position
  float walkSpeed = 2.0f;             // m/s
  Ref<NavMeshAgent> agent;            // of this object, taken on the first frame
  Ref<Animator> animator;             // gets "Moving" while walking; this object's when empty
  int current = 0;                    // the stop walked to
  float standing = 0;                 // seconds at the current stop

  void Start() override;
  void Update() override;
  bool atStop() const;
};

}  // namespace ape
