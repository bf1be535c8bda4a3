#pragma once
// TrafficCarBuilder: makes the town's traffic cars from data/characters_traffic.json: a
// saloon body with glass and four rolling wheels, tagged "TrafficVehicle" on a kinematic
// body, driven along its waypoints by a path mover, with a TrafficController sensor volume
// ahead of it that halts it for the player's vehicle and other traffic.

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

class GameObject;

struct TrafficCarSettings {
  float length = 4.2f, width = 1.8f, height = 1.45f, wheelRadius = 0.33f;
  float speed = 8.0f;         // m/s along the path
  float sensorLength = 4.0f;  // m of road ahead watched by the sensor
  std::vector<Color> bodyColors{{0.85f, 0.1f, 0.1f, 1}};
  Color glassColor{0.15f, 0.2f, 0.28f, 1}, tyreColor{0.06f, 0.06f, 0.06f, 1};

  // Reads the file; faults are logged and these defaults kept. With `fault`, the first one is
  // also kept there (for --check-data).
  static TrafficCarSettings load(const std::filesystem::path& file,
                                 std::optional<DataFileError>* fault = nullptr);
};

class TrafficCarBuilder {
 public:
  explicit TrafficCarBuilder(TrafficCarSettings settings) : settings_(std::move(settings)) {}
  // A car on `path` (at least two points), looping back to its start.
  GameObject* build(const std::vector<Vec3>& path, GameObject* parent = nullptr);

 private:
  TrafficCarSettings settings_;
  int built_ = 0;
};

}  // namespace ape
