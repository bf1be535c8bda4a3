#include "platform/device/json_file.h"

#include "platform/core/regular_file.h"

namespace ape {

std::optional<DataFileError> readJsonObject(const std::filesystem::path& file,
                                            nlohmann::json& out) {
  const std::string name = file.string();
  std::string text;
  if (auto fault = RegularFile::read(file, kMaxJsonFileBytes, text)) {
    return DataFileError{
        name, "",
        fault->kind == FileFault::Kind::Missing ? "cannot be opened (missing)" : fault->reason};
  }
  // A text file never holds a NUL; a parser reading up to one would ignore what follows.
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) {
    return DataFileError{name, "", "holds a NUL byte at offset " + std::to_string(nul)};
  }
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return DataFileError{name, "", std::string("is not valid JSON: ") + e.what()};
  }
  if (!out.is_object()) return DataFileError{name, "", "expected an object"};
  return std::nullopt;
}

}  // namespace ape
