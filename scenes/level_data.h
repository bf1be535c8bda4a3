#pragma once
// LevelData: one mission level as read from data/levels/M_L.json (mode M, level L), and
// the reader that checks it. docs/level-format.md describes every field. Positions are in
// metres in world space; yaw is in degrees about +Y.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

// One object of a level: what it is (its kind), where, and the few settings some kinds
// have.
struct LevelObjectData {
  std::string kind;
  Vec3 at{0.0f};
  float yaw = 0.0f;
  Vec3 size{2.0f, 2.0f, 2.0f};  // obstacles
  Vec3 lookAt{0.0f};            // cameras
  bool hasLookAt = false;
  std::string text;  // task markers' and the destination's objective line
};

struct TaskData {
  std::string objective;  // the line shown while the task is active
  std::vector<LevelObjectData> objects;
};

struct LevelData {
  std::string file;
  int mode = 1;
  int level = 1;
  std::string title;
  float countdown = 100.0f;
  float health = 1.0f;  // obstacle hits the truck takes before it is wrecked
  Vec3 start{0.0f, 1.2f, 0.0f};
  float startYaw = 0.0f;
  bool kidnapping = false;
  int civilians = 0;  // the quota of a kidnapping level
  int totalTasks = 0;
  // Show the final destination once every task is done (levels without a pick-up);
  // otherwise the pick-up cut-in shows it.
  bool destinationAfterTasks = false;
  std::vector<TaskData> tasks;
  std::vector<Vec3> route;  // direction points in driving order
  std::vector<LevelObjectData> objects;
};

// The intro cut-scene's objects, from data/levels/intro.json.
struct IntroData {
  std::vector<LevelObjectData> objects;
};

// Kinds a task's objects may have, and kinds of the level's own objects.
bool isTaskKind(const std::string& kind);
bool isLevelKind(const std::string& kind);
bool isIntroKind(const std::string& kind);

// Reads and checks one level file; the fault names the file and the JSON path.
std::optional<DataFileError> loadLevel(const std::filesystem::path& file, LevelData& out);
std::optional<DataFileError> loadIntro(const std::filesystem::path& file, IntroData& out);

// Every level file of `folder` (data/levels), sorted by mode and level, with the faults
// of those that could not be read.
struct LevelSet {
  std::vector<LevelData> levels;
  std::vector<DataFileError> faults;
};
LevelSet loadLevels(const std::filesystem::path& folder);

// --check-data's part for the levels: one line per file, "ok: FILE" (left out when
// `faultsOnly`) or "fault: TEXT". Returns the number of faults.
int checkLevelFiles(const std::filesystem::path& folder, std::ostream& out,
                    bool faultsOnly = false);

}  // namespace ape
