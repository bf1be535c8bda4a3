/*
 * Chooses the data folder and creates it on demand. The override lives in the current runtime's
 * state; path() consults it on each call before the environment, and ensure() and file() build on
 * path(), so a changed override takes effect at the next call.
 */
#include "platform/device/data_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace ape {
namespace {

struct RunDataFolder {
  std::filesystem::path override;
};

std::filesystem::path& overridePath() {
  // Returned by reference so that setPath can assign through it; an empty path means no override.
  return Runtime::current().state<RunDataFolder>().override;
}

constexpr const char* kFolderName = "apetruck";

}  // namespace

std::filesystem::path DataFolder::resolve(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && *xdgDataHome != '\0') {
    std::filesystem::path base(xdgDataHome);
    if (base.is_absolute()) return base / kFolderName;
  }
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / kFolderName;
  }
  return std::filesystem::path("apetruck-data");
}

std::filesystem::path DataFolder::path() {
  if (!overridePath().empty()) return overridePath();
  return resolve(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void DataFolder::setPath(std::filesystem::path folder) {
  overridePath() = std::move(folder);
}

bool DataFolder::ensure() {
  std::filesystem::path folder = path();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // Creates missing parent folders as well.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    Log::error("data folder ", folder.string(), " cannot be created: ", ec.message());
    return false;
  }
  return true;
}

std::filesystem::path DataFolder::file(std::string_view name) {
  // The result is not passed on: if the folder cannot be made, the caller still gets a path and
  // meets the failure when opening the file.
  ensure();
  return path() / std::string(name);
}

}  // namespace ape
