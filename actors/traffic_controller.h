#pragma once
// TrafficController: the sensor volume in front of a traffic vehicle. The player's vehicle
// or another traffic vehicle coming into it halts the vehicle's path mover with a traffic
// sound; each such object leaving it lets the vehicle drive on 2 s (game time) later.
// Nothing is counted: every qualifying exit schedules its own resume, and a later entry
// does not cancel one already scheduled.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class PathMover;
class SoundController;

class TrafficController : public Behaviour {
 public:
  static constexpr float kResumeDelay = 2.0f;

  Ref<PathMover> pathMover;              // the mover of the parent object, taken on the first frame
  Ref<SoundController> soundController;  // found on the first frame; may be missing

  TrafficController();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  // Resumes the path mover; run by the delayed call only.
  void Delay();

  // The tags that halt traffic: "Player" and "TrafficVehicle".
  static bool halts(const GameObject& object);
};

}  // namespace ape
