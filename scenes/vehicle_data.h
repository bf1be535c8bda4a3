#pragma once
// VehicleData: one player vehicle as data/vehicles.json describes it (look and tuning).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"

namespace ape {

class DataRule;

struct VehicleData {
  std::string name;
  Color bodyColor{0.8f, 0.25f, 0.15f, 1};
  Color cabColor{0.85f, 0.85f, 0.8f, 1};
  Vec3 bodySize{2.2f, 1.0f, 5.0f};  // metres
  Vec3 cabSize{2.1f, 1.3f, 1.6f};
  float mass = 1500.0f;              // kg
  float wheelBase = 2.8f;            // metres between the axles
  float track = 1.8f;                // metres between the left and right wheels
  float carPower = 120.0f;           // engine torque
  float shiftPower = 150.0f;         // engine torque while nitro burns
  float brakePower = 8000.0f;        // N m
  float maxSteerAngle = 25.0f;       // degrees
  float stiffness = 2.0f;            // tyre grip
  float limitForwardSpeed = 220.0f;  // speed units
  float limitBackwardSpeed = 60.0f;
  float springs = 25000.0f;         // suspension spring rate per wheel, N/m
  float dampers = 1500.0f;          // suspension damper rate per wheel, N s/m
  float suspensionTravel = 0.2f;    // metres
  float wheelWeight = 1000.0f;      // kg per wheel; sets its spin inertia
  bool policeLights = false;
};

// Reads every vehicle of the file. A missing key keeps its default; a value of the wrong
// kind or out of range, or an unknown key, is an error naming the file and the JSON path
// (the file must pass vehicleFileRules()), and `out` is left as it was.
std::optional<DataFileError> loadVehicles(const std::filesystem::path& file,
                                          std::vector<VehicleData>& out);
// The rules of data/vehicles.json, shared with --check-data.
const DataRule& vehicleFileRules();

}  // namespace ape
