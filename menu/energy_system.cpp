#include "menu/energy_system.h"

#include "platform/store/prefs.h"
#include "shell/pref_keys.h"

namespace ape {

void EnergySystem::OnEnable() {
  redraw();
}

void EnergySystem::Start() {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(PrefKeys::energy)) prefs.setFloat(PrefKeys::energy, totalEnergy);
  redraw();
}

void EnergySystem::UpdateEnergy(float value) {
  Prefs& prefs = Prefs::current();
  prefs.setFloat(PrefKeys::energy, prefs.getFloat(PrefKeys::energy, 0.0f) + value);
  redraw();
}

void EnergySystem::redraw() {
  currEnergy = Prefs::current().getFloat(PrefKeys::energy, 0.0f);
  // A meter without a maximum draws empty rather than dividing by zero.
  if (filler) filler->setFillAmount(totalEnergy > 0.0f ? currEnergy / totalEnergy : 0.0f);
}

}  // namespace ape
