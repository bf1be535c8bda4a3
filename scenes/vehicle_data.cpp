#include "scenes/vehicle_data.h"

#include "platform/device/json_file.h"

namespace ape {
namespace {

using nlohmann::json;

struct Reader {
  const std::string file;
  std::optional<DataFileError> error;

  void fail(const std::string& path, const std::string& message) {
    if (!error) error = DataFileError{file, path, message};
  }
  void number(const json& o, const std::string& base, const char* key, float& out, float lo,
              float hi) {
    auto it = o.find(key);
    if (it == o.end()) return;
    std::string path = base + "/" + key;
    if (!it->is_number()) return fail(path, "must be a number");
    auto v = it->get<float>();
    if (v < lo || v > hi) {
      return fail(path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    out = v;
  }
  void vec3(const json& o, const std::string& base, const char* key, Vec3& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    std::string path = base + "/" + key;
    if (!it->is_array() || it->size() != 3) return fail(path, "must be three numbers");
    for (std::size_t i = 0; i < 3; ++i) {
      if (!(*it)[i].is_number()) return fail(path + "/" + std::to_string(i), "must be a number");
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
  void color(const json& o, const std::string& base, const char* key, Color& out) {
    Vec3 rgb{out.r, out.g, out.b};
    vec3(o, base, key, rgb);
    out = {math::clamp01(rgb.x), math::clamp01(rgb.y), math::clamp01(rgb.z), 1};
  }
};

}  // namespace

std::optional<DataFileError> loadVehicles(const std::filesystem::path& file,
                                          std::vector<VehicleData>& out) {
  json root;
  if (auto error = readJsonObject(file, root)) return error;
  Reader r{file.string(), std::nullopt};
  auto list = root.find("vehicles");
  if (list == root.end() || !list->is_array() || list->empty()) {
    return DataFileError{file.string(), "/vehicles", "must be a list of at least one vehicle"};
  }
  std::vector<VehicleData> vehicles;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& v = (*list)[i];
    std::string base = "/vehicles/" + std::to_string(i);
    if (!v.is_object()) {
      r.fail(base, "must be an object");
      break;
    }
    VehicleData d;
    if (auto name = v.find("name"); name != v.end() && name->is_string()) {
      d.name = name->get<std::string>();
    } else {
      r.fail(base + "/name", "must be a text");
    }
    r.color(v, base, "bodyColor", d.bodyColor);
    r.color(v, base, "cabColor", d.cabColor);
    r.vec3(v, base, "bodySize", d.bodySize);
    r.vec3(v, base, "cabSize", d.cabSize);
    r.number(v, base, "mass", d.mass, 100, 20000);
    r.number(v, base, "wheelBase", d.wheelBase, 1, 8);
    r.number(v, base, "track", d.track, 0.8f, 4);
    r.number(v, base, "carPower", d.carPower, 1, 2000);
    r.number(v, base, "shiftPower", d.shiftPower, 1, 3000);
    r.number(v, base, "brakePower", d.brakePower, 0, 100000);
    r.number(v, base, "maxSteerAngle", d.maxSteerAngle, 1, 60);
    r.number(v, base, "stiffness", d.stiffness, 0.1f, 10);
    r.number(v, base, "limitForwardSpeed", d.limitForwardSpeed, 10, 1000);
    r.number(v, base, "limitBackwardSpeed", d.limitBackwardSpeed, 5, 500);
    if (auto p = v.find("policeLights"); p != v.end()) {
      if (p->is_boolean()) {
        d.policeLights = p->get<bool>();
      } else {
        r.fail(base + "/policeLights", "must be true or false");
      }
    }
    vehicles.push_back(std::move(d));
  }
  if (r.error) return r.error;
  out = std::move(vehicles);
  return std::nullopt;
}

}  // namespace ape
