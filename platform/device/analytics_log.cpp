#include "platform/device/analytics_log.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/regular_file.h"
#include "platform/device/data_folder.h"
#include "platform/store/clock.h"

namespace ape {

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

void AnalyticsLog::customEvent(const std::string& name) {
  if (file_.empty()) file_ = DataFolder::file("analytics.log");
  nlohmann::ordered_json line;
  line["time"] = Clock::current().now().toString();
  line["name"] = name;
  // Replacement of invalid UTF-8 keeps a bad name from making the line unwritable.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  // Appended without blocking: a pipe left in the log's place must not hold the game.
  auto fault = RegularFile::write(file_, text + "\n", RegularFile::Mode::Append);
  if (fault && !failureLogged_) {
    failureLogged_ = true;
    Log::error("analytics: cannot write the log: ", fault->text(file_), "; events are dropped");
  }
}

}  // namespace ape
