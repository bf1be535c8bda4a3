#pragma once
// The engine log: one line per message on stderr, or into a sink that tests install.
// Debug lines are off unless enabled (--verbose), so normal runs stay quiet.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace ape {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Replaces the output; an empty sink restores stderr. Returns the previous sink.
  static Sink setSink(Sink sink);
  static void setMinimumLevel(LogLevel level);
  static LogLevel minimumLevel();
  static bool enabled(LogLevel level) { return level >= minimumLevel(); }
  static void write(LogLevel level, std::string_view message);

  template <class... Args>
  static void debug(const Args&... args) {
    emit(LogLevel::Debug, args...);
  }
  template <class... Args>
  static void info(const Args&... args) {
    emit(LogLevel::Info, args...);
  }
  template <class... Args>
  static void warn(const Args&... args) {
    emit(LogLevel::Warning, args...);
  }
  template <class... Args>
  static void error(const Args&... args) {
    emit(LogLevel::Error, args...);
  }

 private:
  template <class... Args>
  static void emit(LogLevel level, const Args&... args) {
    if (!enabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    write(level, out.str());
  }
};

// Collects log lines while alive; tests use it to check what was reported.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& text() const { return text_; }
  bool contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }
  int lines() const { return lines_; }
  void clear() {
    text_.clear();
    lines_ = 0;
  }

 private:
  Log::Sink previous_;
  LogLevel previousLevel_;
  std::string text_;
  int lines_ = 0;
};

}  // namespace ape
