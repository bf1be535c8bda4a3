#pragma once
// AnalyticsLog: the local analytics service. Each event is appended to a file as one
// JSON line, {"time": "<local date-time>", "name": "<event name>"}. A failed write is
// logged the first time and otherwise ignored: analytics never stops the game.

#include <filesystem>
#include <string>

#include "platform/device/analytics.h"

namespace ape {

class AnalyticsLog : public Analytics {
 public:
  // Writes to `file`; with none given, to "analytics.log" in the data folder.
  explicit AnalyticsLog(std::filesystem::path file = {});

  void customEvent(const std::string& name) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool failureLogged_ = false;
};

}  // namespace ape
