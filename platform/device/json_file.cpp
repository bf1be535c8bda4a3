/*
 * Parses a file into `out` and turns each failure into an error that carries the file name.
 */
#include "platform/device/json_file.h"

#include <fstream>

namespace ape {

std::optional<DataFileError> readJsonObject(const std::filesystem::path& file,
                                            nlohmann::json& out) {
  const std::string name = file.string();
  std::ifstream in(file);
  if (!in) return DataFileError{name, "", "cannot be opened"};
  try {
    out = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    return DataFileError{name, "", std::string("is not valid JSON: ") + e.what()};
  }
  // Valid JSON such as [1, 2] stops here. By then `out` already holds the array, so callers should
  // not use it after an error.
  if (!out.is_object()) return DataFileError{name, "", "expected an object"};
  return std::nullopt;
}

}  // namespace ape
