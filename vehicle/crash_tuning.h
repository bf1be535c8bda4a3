#pragma once
// The crash tuning of data/crashes.json: how a vehicle's body dents and what a crash does
// besides (its threshold, the sound's loudness, the camera shake, the sparks). A missing key
// keeps the value the component already has.

#include <filesystem>
#include <optional>

#include "platform/device/data_file_error.h"

namespace ape {

class VehicleDamage;

std::optional<DataFileError> loadCrashTuning(const std::filesystem::path& file, VehicleDamage& out);

}  // namespace ape
