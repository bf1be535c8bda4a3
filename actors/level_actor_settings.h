#pragma once
// LevelActorSettings: how the characters of a level behave, read from
// data/characters_level.json: the kidnapping civilians (their looks, which of them stroll
// up and down their pavement, how far, how fast, and how near the truck must come to
// alarm them) and the soldiers released at the drop-off (their look per mission mode, walk,
// stay in their ring, the size of the ring and destination volumes). A missing or bad
// file, or a bad value, is logged and the built-in value kept; --check-data reports the
// same faults (and looks characters.json lacks) through rules() and check().

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/data_file_error.h"

namespace ape {

class CharacterLooks;
class DataRule;

struct CivilianSettings {
  std::vector<std::string> looks{"civilian_red", "civilian_blue"};  // taken in turn
  int strollEvery = 2;        // every n-th civilian strolls (the others stand); 0: none
  float strollLength = 6.0f;  // m walked either way of its place, along the pavement
  float walkSpeed = 1.3f;     // m/s
  float pause = 2.0f;         // s standing at each end of the stroll
  float alarmDistance = 14;   // m from the player's vehicle: stops, faces it, alarmed
  float radius = 0.4f;        // m, of the solid the truck runs into
  float height = 1.8f;        // m
};

struct SoldierSettings {
  std::vector<std::string> looks{"soldier_olive", "soldier_desert", "soldier_olive"};  // by mode
  float walkSpeed = 2.4f;                                                              // m/s
  float dwell = 2.2f;            // s standing in the ring; the ring counts a stay over 2 s
  float spacing = 0.9f;          // m between soldiers stepping down on one side of the truck
  float stepOffBack = 1.2f;      // m behind the truck's centre where the first sets foot
  float stepOffSide = 1.9f;      // m out from the truck's centre line
  float ringSize = 1.8f;         // m, side of a soldier's ring volume
  float destinationSize = 3.0f;  // m, side of the soldiers' destination volume
};

struct LevelActorSettings {
  CivilianSettings civilians;
  SoldierSettings soldiers;

  static LevelActorSettings load(const std::filesystem::path& file);

  // The keys, kinds and ranges of the file; the ranges are the ones load() clamps to.
  static const DataRule& rules();
  // The first fault of `file`: against rules(), or a look that is not in `looks` as a
  // character of its section's kind (civilian, soldier).
  static std::optional<DataFileError> check(const std::filesystem::path& file,
                                            const CharacterLooks& looks);
};

}  // namespace ape
