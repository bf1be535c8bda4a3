#pragma once
// CivilianStroll: a civilian of a kidnapping level on its pavement. With two or more
// `beat` points it walks from one to the next as a navigation agent and stands a while at
// each; with fewer it stands. When the player's vehicle (tag "Player") comes within
// `alarmDistance` it stops where it is, turns to face the vehicle and plays the alarmed
// animation until the vehicle is farther again.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ape {

class Animator;
class NavMeshAgent;
class Transform;

class CivilianStroll : public Behaviour {
 public:
  std::vector<Vec3> beat;       // the points walked between, in turn
  float walkSpeed = 1.3f;       // m/s
  float pause = 2.0f;           // s standing at each point
  float alarmDistance = 14;     // m, on the flat, from the player's vehicle
  float arriveDistance = 0.4f;  // m, on the flat
  Ref<NavMeshAgent> agent;      // of this object, taken on the first frame
  Ref<Animator> animator;       // gets "Moving" and "Alarmed"; this object's when empty
  int next = 0;                 // the beat point walked to
  float standing = 0;           // s at the current point
  bool alarmed = false;

  void Start() override;
  void Update() override;

 private:
  bool vehicleNear();
  Ref<Transform> vehicle_;
};

}  // namespace ape
