/*
 * Reads and writes the settings and totals directly in the current Prefs store, with no copy kept
 * here. Cash is read through SavedProgress, which lifts a negative saved value to 0 before a sum
 * builds on it. Both totals change by reading, computing in 64 bits and writing back.
 */
#include "shell/constants.h"

#include <cstdint>
#include <limits>

#include "platform/store/prefs.h"
#include "shell/pref_keys.h"
#include "shell/saved_progress.h"

namespace ape {

bool Constants::isSoundOn() {
  return Prefs::current().getInt(PrefKeys::sound, 0) == 0;
}
bool Constants::isMusicOn() {
  return Prefs::current().getInt(PrefKeys::music, 0) == 0;
}
void Constants::setSound(int val) {
  Prefs::current().setInt(PrefKeys::sound, val);
}
void Constants::setMusic(int val) {
  Prefs::current().setInt(PrefKeys::music, val);
}

int Constants::saturatingAdd(int a, int b) {
  // Widened first because signed int overflow is undefined: 2147483647 + 1 becomes 2147483648 here
  // and returns as 2147483647.
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int Constants::GetTotalCash() {
  return SavedProgress::cash();
}

void Constants::SetTotalCash(int newVal) {
  Prefs::current().setInt(PrefKeys::totalCash, saturatingAdd(GetTotalCash(), newVal));
}

void Constants::ConsumeTotalCash(int consumeCash) {
  std::int64_t left = static_cast<std::int64_t>(GetTotalCash()) - consumeCash;
  if (left < 1) left = 0;
  // Reached only with a negative `consumeCash`, which raises the balance: 2147483647 - (-1) would
  // not fit an int.
  if (left > std::numeric_limits<int>::max()) left = std::numeric_limits<int>::max();
  Prefs::current().setInt(PrefKeys::totalCash, static_cast<int>(left));
}

int Constants::GetTotalScore() {
  return Prefs::current().getInt(PrefKeys::totalScore, 0);
}

void Constants::SetTotalScore(int newVal) {
  // The score has no floor at 0: 100 plus -150 is stored and read back as -50.
  Prefs::current().setInt(PrefKeys::totalScore, saturatingAdd(GetTotalScore(), newVal));
}

std::string Constants::GetVehicleControl() {
  return Prefs::current().getString(PrefKeys::vehicleControl, "buttons");
}

void Constants::SetVehicleControl(std::string_view newVal) {
  Prefs::current().setString(PrefKeys::vehicleControl, newVal);
}

}  // namespace ape
