#include "app/data_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "ads/ad_ids_manager.h"
#include "app/desktop_controls.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/device/house_ad_settings.h"
#include "scenes/content.h"
#include "scenes/vehicle_data.h"

namespace ape {

int checkData(std::ostream& out) {
  int faults = 0;
  auto report = [&](const std::filesystem::path& file, const std::optional<DataFileError>& e) {
    if (e) {
      out << "fault: " << e->text() << "\n";
      ++faults;
    } else {
      out << "ok: " << file.string() << "\n";
    }
  };

  Runtime runtime;  // the ad settings are a component, so they need somewhere to live
  std::filesystem::path ads = Content::file("ads.json");
  auto& ids = GameObject::create("AdIds")->addComponent<AdIdsManager>();
  auto adsError = ids.loadFrom(ads);
  HouseAdSettings house;
  if (!adsError) adsError = HouseAdSettings::loadFrom(ads, house);
  report(ads, adsError);
  report(Content::file("device.json"), Device::loadSettings(Content::file("device.json")));
  std::vector<VehicleData> vehicles;
  report(Content::file("vehicles.json"), loadVehicles(Content::file("vehicles.json"), vehicles));
  DesktopControls controls;
  report(Content::file("controls.json"), controls.loadBindings(Content::file("controls.json")));

  std::vector<std::filesystem::path> sounds;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Content::file("sounds"), ec)) {
    if (entry.path().extension() == ".wav") sounds.push_back(entry.path());
  }
  std::sort(sounds.begin(), sounds.end());
  if (ec || sounds.empty()) {
    out << "fault: " << Content::file("sounds").string() << ": no sounds found\n";
    ++faults;
  }
  for (const auto& wav : sounds) {
    std::string error;
    if (AudioClip::loadWav(wav, error)) {
      out << "ok: " << wav.string() << "\n";
    } else {
      out << "fault: " << error << "\n";
      ++faults;
    }
  }
  out << (faults == 0 ? "all data is sound\n" : std::to_string(faults) + " fault(s)\n");
  return faults == 0 ? 0 : 1;
}

}  // namespace ape
