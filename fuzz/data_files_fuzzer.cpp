// Every data-file loader on the same input: the rules must turn any bytes into either a
// sound file or a DataFileError, and a loader must never read past what the rules let in.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "ads/ad_ids_manager.h"
#include "app/data_check.h"
#include "app/desktop_controls.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/device/data_rules.h"
#include "platform/device/device.h"
#include "platform/device/house_ad_settings.h"
#include "scenes/vehicle_data.h"

namespace {

ape::Runtime* runtime = nullptr;
ape::AdIdsManager* ids = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  runtime = new ape::Runtime();  // the device settings and the ad ids live in a runtime
  ids = &ape::GameObject::create("AdIds")->addComponent<ape::AdIdsManager>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = ape::fuzz::writeInput("data.json", data, size);
  nlohmann::json root;
  (void)ape::readJsonFile(file, ape::adsFileRules(), root);
  ape::HouseAdSettings house;
  (void)ape::HouseAdSettings::loadFrom(file, house);
  (void)ids->loadFrom(file);
  (void)ape::Device::loadSettings(file);
  std::vector<ape::VehicleData> vehicles;
  (void)ape::loadVehicles(file, vehicles);
  ape::DesktopControls controls;
  (void)controls.loadBindings(file);
  return 0;
}
