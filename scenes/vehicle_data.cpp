#include "scenes/vehicle_data.h"

#include "platform/device/data_rules.h"

namespace ape {
namespace {

using nlohmann::json;

// The number keys of a vehicle: key, field, and the inclusive range a value must be in.
// One row here is both the rule --check-data applies and what the loader reads.
struct NumberKey {
  const char* key;
  float VehicleData::*field;
  double lo, hi;
};

const NumberKey kNumbers[] = {
    {"mass", &VehicleData::mass, 100, 20000},
    {"wheelBase", &VehicleData::wheelBase, 1, 8},
    {"track", &VehicleData::track, 0.8, 4},
    {"carPower", &VehicleData::carPower, 1, 2000},
    {"shiftPower", &VehicleData::shiftPower, 1, 3000},
    {"brakePower", &VehicleData::brakePower, 0, 100000},
    {"maxSteerAngle", &VehicleData::maxSteerAngle, 1, 60},
    {"stiffness", &VehicleData::stiffness, 0.1, 10},
    {"limitForwardSpeed", &VehicleData::limitForwardSpeed, 10, 1000},
    {"limitBackwardSpeed", &VehicleData::limitBackwardSpeed, 5, 500},
    {"springs", &VehicleData::springs, 1000, 1000000},
    {"dampers", &VehicleData::dampers, 0, 100000},
    {"suspensionTravel", &VehicleData::suspensionTravel, 0.05, 1},
    {"wheelWeight", &VehicleData::wheelWeight, 1, 5000},
};

// Sizes in metres: a box of zero or negative size has no volume for the physics, and a
// truck built on one is thrown off at speed.
constexpr double kMinBodySize = 0.2, kMinCabSize = 0.1, kMaxSize = 20;

Vec3 vec3(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Color color(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1};
}

}  // namespace

const DataRule& vehicleFileRules() {
  static const DataRule rules = [] {
    std::vector<DataKey> keys = {
        {"name", DataRule::text(), DataKey::Required},
        {"bodyColor", DataRule::vec3(0, 1)},  // red, green, blue, 0..1
        {"cabColor", DataRule::vec3(0, 1)},
        {"bodySize", DataRule::vec3(kMinBodySize, kMaxSize)},  // width, height, length
        {"cabSize", DataRule::vec3(kMinCabSize, kMaxSize)},
        {"policeLights", DataRule::boolean()},
    };
    for (const NumberKey& n : kNumbers)
      keys.push_back({n.key, DataRule::number(n.lo, n.hi)});
    return DataRule::object({
        {"vehicles", DataRule::list(DataRule::object(std::move(keys)), 1), DataKey::Required},
    });
  }();
  return rules;
}

std::optional<DataFileError> loadVehicles(const std::filesystem::path& file,
                                          std::vector<VehicleData>& out) {
  json root;
  if (auto error = readJsonFile(file, vehicleFileRules(), root)) return error;
  std::vector<VehicleData> vehicles;
  for (const json& v : root["vehicles"]) {
    VehicleData d;
    d.name = v["name"].get<std::string>();
    if (v.contains("bodyColor")) d.bodyColor = color(v["bodyColor"]);
    if (v.contains("cabColor")) d.cabColor = color(v["cabColor"]);
    if (v.contains("bodySize")) d.bodySize = vec3(v["bodySize"]);
    if (v.contains("cabSize")) d.cabSize = vec3(v["cabSize"]);
    for (const NumberKey& n : kNumbers)
      d.*n.field = v.value(n.key, d.*n.field);
    d.policeLights = v.value("policeLights", d.policeLights);
    vehicles.push_back(std::move(d));
  }
  out = std::move(vehicles);
  return std::nullopt;
}

}  // namespace ape
