/*
 * Turns each event into one JSON line and appends it, opening and closing the file on every call
 * so that no handle is held between events.
 */
#include "platform/device/analytics_log.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/device/data_folder.h"
#include "platform/store/clock.h"

namespace ape {

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

void AnalyticsLog::customEvent(const std::string& name) {
  // Resolved at the first event, not at construction, and then kept even if the data folder is
  // changed later.
  if (file_.empty()) file_ = DataFolder::file("analytics.log");
  nlohmann::ordered_json line;
  line["time"] = Clock::current().now().toString();
  line["name"] = name;
  // Replacement of invalid UTF-8 keeps a bad name from making the line unwritable.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  std::ofstream out(file_, std::ios::app);
  if (out) {
    out << text << '\n';
    // Pushes buffered text out now, so a failed write shows in the stream state tested below.
    out.flush();
  }
  if (!out && !failureLogged_) {
    failureLogged_ = true;
    Log::error("analytics: cannot write to ", file_.string(), "; events are dropped");
  }
}

}  // namespace ape
