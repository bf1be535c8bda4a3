#include "platform/core/log.h"

#include <cstdio>

namespace ape {
namespace {

Log::Sink& sink() {
  static Log::Sink s;
  return s;
}

LogLevel& level() {
  static LogLevel l = LogLevel::Info;
  return l;
}

const char* prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug:
      return "debug: ";
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}

}  // namespace

Log::Sink Log::setSink(Sink s) {
  Sink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void Log::setMinimumLevel(LogLevel l) {
  level() = l;
}
LogLevel Log::minimumLevel() {
  return level();
}

void Log::write(LogLevel l, std::string_view message) {
  if (!enabled(l)) return;
  if (sink()) {
    sink()(l, message);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", prefix(l), static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() : previousLevel_(Log::minimumLevel()) {
  Log::setMinimumLevel(LogLevel::Debug);
  previous_ = Log::setSink([this](LogLevel l, std::string_view m) {
    text_ += prefix(l);
    text_ += m;
    text_ += '\n';
    ++lines_;
  });
}

LogCapture::~LogCapture() {
  Log::setSink(std::move(previous_));
  Log::setMinimumLevel(previousLevel_);
}

}  // namespace ape
