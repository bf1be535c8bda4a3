#pragma once
// EnergySystem: the energy meter of the menu, a fill bar of the saved "Energy" over its
// maximum. A missing "Energy" is written full on the first frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace ape {

class EnergySystem : public Behaviour {
 public:
  float totalEnergy = 10.0f;  // the full amount
  float currEnergy = 2.0f;    // replaced by the stored value
  Ref<Image> filler;          // the bar

  void OnEnable() override;
  void Start() override;

  // Adds `value` (signed, no bounds) to the saved energy and redraws.
  void UpdateEnergy(float value);

 private:
  void redraw();
};

}  // namespace ape
