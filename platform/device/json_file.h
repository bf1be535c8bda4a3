#pragma once
// readJsonObject: opens and parses a data file whose top level must be a JSON object, with
// the fault (cannot be opened, not valid JSON, not an object) as a DataFileError.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/device/data_file_error.h"

namespace ape {

std::optional<DataFileError> readJsonObject(const std::filesystem::path& file, nlohmann::json& out);

}  // namespace ape
