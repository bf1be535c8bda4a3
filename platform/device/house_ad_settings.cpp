#include "platform/device/house_ad_settings.h"

#include "platform/device/json_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"

namespace ape {
namespace {

using nlohmann::json;

// Reads an optional number key of `section`; false when it has the wrong type.
bool readNumber(const json& section, const char* key, float& out) {
  auto it = section.find(key);
  if (it == section.end()) return true;
  if (!it->is_number()) return false;
  out = it->get<float>();
  return true;
}

float clamped(float value, float lo, float hi, const char* key) {
  float c = std::clamp(value, lo, hi);
  if (c != value) Log::warn("houseAds.", key, " = ", value, " is out of range; using ", c);
  return c;
}

}  // namespace

std::optional<DataFileError> HouseAdSettings::loadFrom(const std::filesystem::path& file,
                                                       HouseAdSettings& out) {
  const std::string name = file.string();
  json root;
  if (auto error = readJsonObject(file, root)) return error;
  auto sectionIt = root.find("houseAds");
  if (sectionIt == root.end()) return std::nullopt;
  const json& section = *sectionIt;
  if (!section.is_object()) return DataFileError{name, "/houseAds", "expected an object"};

  HouseAdSettings s = out;
  if (auto it = section.find("seed"); it != section.end()) {
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu) {
      return DataFileError{name, "/houseAds/seed", "expected an integer from 0 to 4294967295"};
    }
    s.seed = it->get<std::uint32_t>();
  }
  struct NumberKey {
    const char* key;
    float* field;
  };
  const NumberKey numbers[] = {{"latencySeconds", &s.latencySeconds},
                               {"fillRate", &s.fillRate},
                               {"interstitialCloseSeconds", &s.interstitialCloseSeconds},
                               {"rewardedVideoSeconds", &s.rewardedSeconds}};
  for (const NumberKey& n : numbers) {
    if (!readNumber(section, n.key, *n.field)) {
      return DataFileError{name, std::string("/houseAds/") + n.key, "expected a number"};
    }
  }
  s.latencySeconds = clamped(s.latencySeconds, 0.0f, 3600.0f, "latencySeconds");
  s.fillRate = clamped(s.fillRate, 0.0f, 1.0f, "fillRate");
  s.interstitialCloseSeconds =
      clamped(s.interstitialCloseSeconds, 0.0f, 600.0f, "interstitialCloseSeconds");
  s.rewardedSeconds = clamped(s.rewardedSeconds, 0.1f, 600.0f, "rewardedVideoSeconds");
  out = s;
  return std::nullopt;
}

}  // namespace ape
