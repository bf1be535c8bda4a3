#include "menu/energy_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/store/prefs.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

// A whole number for the meter's text; the saved amount has no bounds, so it is held to
// what the text can show.
std::string whole(float value) {
  constexpr double kMost = 1e9;
  return std::to_string(static_cast<long long>(std::clamp<double>(value, -kMost, kMost)));
}

}  // namespace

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
  // A part-spent unit does not count until it is whole again.
  if (amount) {
    amount->text = whole(std::floor(currEnergy)) + "/" + whole(std::round(totalEnergy));
  }
}

}  // namespace ape
