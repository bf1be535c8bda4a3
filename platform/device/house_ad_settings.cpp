/*
 * Turns the optional "houseAds" object of a JSON file into HouseAdSettings, all or nothing. One
 * static rule table describes the accepted keys and ranges, and loadFrom checks the section
 * against it before reading a value, so the conversions below meet only checked types.
 */
#include "platform/device/house_ad_settings.h"

#include <nlohmann/json.hpp>

#include "platform/device/data_rules.h"
#include "platform/device/json_file.h"

namespace ape {

// Built on the first call and shared afterwards. The upper limit for "seed" is the largest
// std::uint32_t, so an accepted seed fits its field.
const DataRule& HouseAdSettings::rules() {
  static const DataRule rules = DataRule::object({
      {"seed", DataRule::integer(0, 4294967295.0)},
      {"latencySeconds", DataRule::number(0, 3600)},
      {"fillRate", DataRule::number(0, 1)},
      {"interstitialCloseSeconds", DataRule::number(0, 600)},
      {"rewardedVideoSeconds", DataRule::number(0.1, 600)},
      {"interstitialIntervalSeconds", DataRule::number(0, 86400)},
      {"firstSessionQuietSeconds", DataRule::number(0, 86400)},
  });
  return rules;
}

std::optional<DataFileError> HouseAdSettings::loadFrom(const std::filesystem::path& file,
                                                       HouseAdSettings& out) {
  nlohmann::json root;
  if (auto error = readJsonObject(file, root)) return error;
  auto section = root.find("houseAds");
  if (section == root.end()) return std::nullopt;
  if (auto error = rules().check(*section, file.string(), "/houseAds")) return error;

  // Starts from the caller's values, so an absent key keeps what `out` held on entry, and `out` is
  // written only after the whole section has been read.
  HouseAdSettings s = out;
  s.seed = section->value("seed", s.seed);
  s.latencySeconds = section->value("latencySeconds", s.latencySeconds);
  s.fillRate = section->value("fillRate", s.fillRate);
  s.interstitialCloseSeconds =
      section->value("interstitialCloseSeconds", s.interstitialCloseSeconds);
  s.rewardedSeconds = section->value("rewardedVideoSeconds", s.rewardedSeconds);
  s.interstitialIntervalSeconds =
      section->value("interstitialIntervalSeconds", s.interstitialIntervalSeconds);
  s.firstSessionQuietSeconds =
      section->value("firstSessionQuietSeconds", s.firstSessionQuietSeconds);
  out = s;
  return std::nullopt;
}

}  // namespace ape
