#pragma once
// EnergySystem: the energy meter of the menu, a fill bar of the saved "Energy" over its
// maximum, with the same as a number ("3/10": the whole units held over the full amount).
// A missing "Energy" is written full on the first frame.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ape {

class EnergySystem : public Behaviour {
 public:
  float totalEnergy = 10.0f;  // the full amount
  float currEnergy = 2.0f;    // replaced by the stored value
  Ref<Image> filler;          // the bar
  Ref<Text> amount;           // the number on the bar; optional

  void OnEnable() override;
  void Start() override;

  // Adds `value` (signed, no bounds) to the saved energy and redraws.
  void UpdateEnergy(float value);

 private:
  void redraw();
};

}  // namespace ape
