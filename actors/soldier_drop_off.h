#pragma once
// SoldierDropOff: the soldiers of a level getting off the truck. It sits on the level
// object; when the truck has made the drop-off (the level is won by its arrival, or the
// drop-off circle has shown the soldiers), the soldiers step down from the truck's bed,
// half on each side, and each walks as a navigation agent (SoldierRoute) to its ring and then to
// the soldiers' destination, a volume tagged "FinalDestination" beside the drop-off flag.
// What the soldiers do in the ring and the destination is their ArmyManCharacter's.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class SoldierDropOff : public Behaviour {
 public:
  std::vector<Ref<GameObject>> soldiers;  // hidden until the drop-off, each with a SoldierRoute
  std::vector<Ref<GameObject>> rings;     // one per soldier, hidden until the drop-off
  Ref<GameObject> destination;            // the soldiers' "FinalDestination" volume, hidden
  static constexpr float kClearOfTruck = 4.5f;  // m from the truck's centre, at least

  float spacing = 0.9f;      // m between soldiers stepping down on one side
  float stepOffBack = 1.2f;  // m behind the truck's centre where the first sets foot
  float stepOffSide = 1.9f;  // m out from the truck's centre line
  bool released = false;

  void Update() override;
  // Puts the soldiers down beside `truck` and sends them on their way.
  void release(const Transform& truck);

 private:
  bool dropOffMade() const;
};

}  // namespace ape
