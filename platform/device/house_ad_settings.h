#pragma once
// HouseAdSettings: how the local "house ads" networks behave. Read from the "houseAds"
// object of data/ads.json; every key is optional and keeps the default below.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/device/data_file_error.h"

namespace ape {

class DataRule;

struct HouseAdSettings {
  std::uint32_t seed = 1;                 // "seed": starts the random sequence of fill draws
  float latencySeconds = 2.0f;            // "latencySeconds": from a load request to its answer
                                          // (ready or no fill), in real seconds, >= 0
  float fillRate = 1.0f;                  // "fillRate": chance that a request fills, 0..1
  float interstitialCloseSeconds = 3.0f;  // "interstitialCloseSeconds": countdown before an
                                          // interstitial's close button shows, >= 0
  float rewardedSeconds = 15.0f;          // "rewardedVideoSeconds": length of a rewarded
                                          // video, > 0
  // Frequency caps, as real networks apply them: an interstitial is neither ready nor shown
  // sooner than this after the last one ended... "interstitialIntervalSeconds", real seconds
  float interstitialIntervalSeconds = 90.0f;
  // ...nor in the first minutes of the player's first session ("firstSessionQuietSeconds").
  float firstSessionQuietSeconds = 180.0f;

  // Reads the "houseAds" object of `file` into `out`. A missing object or key keeps its
  // default; a value of the wrong type or out of the range above, or an unknown key, is an
  // error and leaves `out` as it was.
  static std::optional<DataFileError> loadFrom(const std::filesystem::path& file,
                                               HouseAdSettings& out);
  // The rules of the "houseAds" object, shared with the check of the whole file.
  static const DataRule& rules();
};

}  // namespace ape
