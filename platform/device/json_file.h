#pragma once
// readJsonObject: reads and parses a data file whose top level must be a JSON object, with
// the fault (cannot be opened, not a regular file or too large, not valid JSON, a NUL byte,
// not an object) as a DataFileError.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/device/data_file_error.h"

namespace ape {

// The largest data file read: the largest shipped one is about 25 KB, so anything near this
// is not a data file of the game.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 1 << 20;

std::optional<DataFileError> readJsonObject(const std::filesystem::path& file, nlohmann::json& out);

}  // namespace ape
