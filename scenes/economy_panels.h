#pragma once
// The menu's economy panels: the options (music, sound, steering scheme; opened by the main
// menu's Settings button), the energy meter, the free-cash pop-up, the seven-day daily bonus
// and the lucky-level panel, with the buttons that open them on the main menu's home screen.

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/device/data_file_error.h"
#include "platform/device/data_rules.h"

namespace ape {

// The menu economy's amounts, from data/economy.json.
struct EconomySettings {
  std::vector<int> dailyRewards = {50, 75, 100, 150, 200, 250, 500};  // day 1 first, seven
  std::vector<int> luckyLevels = {3, 6, 9};  // level numbers 1 to 10, in the order offered
  int timerReward = 100;                     // cash of the free-cash timer
  float timerSeconds = 1800;                 // the free-cash timer's length
  int videoReward = 100;                     // cash of a watched free-cash video
  float totalEnergy = 10;                    // a full energy bar
};

// What data/economy.json may hold; shared by the loader and --check-data.
const DataRule& economyFileRules();

// Reads `file` into `out`; a missing key keeps its default. Returns the file's fault (and
// leaves `out` as it was).
std::optional<DataFileError> loadEconomySettings(const std::filesystem::path& file,
                                                 EconomySettings& out);

// Call inside a build scope. `home` holds the home screen's buttons (it hides while a
// menu screen is open); the pop-ups go on `canvas`.
void buildEconomyPanels(GameObject* canvas, GameObject* home);

}  // namespace ape
