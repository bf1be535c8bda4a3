#pragma once
// The engine log: one line per message on stderr, or into a sink that tests install.
// Messages are escaped on the way out (see write), whatever they quote.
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
  // Writes one line. Control characters in the message (which may quote file contents or
  // the command line) are written escaped, so no text can move the cursor, clear the screen
  // or retitle the terminal.
  static void write(LogLevel level, std::string_view message);
  // `text` with every control character (C0, DEL, and C1 as UTF-8 encodes it) written as
  // \xNN; line feeds stay when `keepNewlines`. Use it for anything printed to a terminal
  // that did not come from the program itself.
  static std::string escaped(std::string_view text, bool keepNewlines = false);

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
