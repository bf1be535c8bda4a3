#pragma once
// AdIdsManager: the ad settings component that sits on the ad facade's object. Its
// values are the identifiers and keys of the ad networks, read from data/ads.json
// ("adIds" object) by the scene builder with loadFrom.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/device/data_file_error.h"

namespace ape {

enum class BannerPosition { Top = 0, Bottom = 1 };

class AdIdsManager : public Behaviour {
 public:
  bool TestMode = false;         // use the networks' test mode
  bool notUsingInApps = false;   // scene setting; not read by the facade
  bool UsingBanner = false;      // scene setting; not read by the facade
  std::string BannerPlacemenId;  // banner placement id for network U
  BannerPosition bannerPosition = BannerPosition::Top;
  std::string uAdsKey;           // game id for network U
  std::string lSdkKey;           // SDK key for network L
  std::string iUserId;           // network I's demo string, also its test-mode app key
  std::string iAppKey;           // app key for network I
  std::string appID;             // not read by the facade
  std::string appSignature;      // not read by the facade
  std::string inAppKey;          // scene setting; not read by the facade
  std::vector<std::string> sku;  // scene setting; not read by the facade

  // Reads the "adIds" object of `file` (data/ads.json). The keys are the field names
  // above. Required: "TestMode" (bool), "BannerPlacemenId", "uAdsKey", "lSdkKey",
  // "iUserId", "iAppKey" (strings) and "bannerPosition" ("Top" or "Bottom"). Optional,
  // keeping the field's value when absent: "notUsingInApps", "UsingBanner" (bools),
  // "appID", "appSignature", "inAppKey" (strings), "sku" (array of strings).
  // On an error nothing is changed and the error names the file and the JSON path.
  std::optional<DataFileError> loadFrom(const std::filesystem::path& file);
};

}  // namespace ape
