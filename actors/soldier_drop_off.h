#pragma once
// SoldierDropOff: the soldiers of a level getting off the truck. It sits on the level
// object; when the truck has made the drop-off (the level is won by its arrival, or the
// drop-off circle has shown the soldiers), each soldier steps down behind the truck's tail,
// side by side, and walks as a navigation agent (SoldierRoute) to its ring and then to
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
  float spacing = 0.9f;                   // m between soldiers side by side
  float tailDistance = 3.5f;              // m behind the truck's centre where they set foot
  bool released = false;

  void Update() override;
  // Puts the soldiers down behind `truck` and sends them on their way.
  void release(const Transform& truck);

 private:
  bool dropOffMade() const;
};

}  // namespace ape
