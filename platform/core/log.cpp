/*
 * Drops messages below the minimum level, escapes the rest and hands them to the installed sink,
 * or to stderr when there is none. The sink and level are process-wide, and LogCapture swaps both
 * for its lifetime, so nested captures must end in reverse order of creation.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace ape {
namespace {

// A function-local static is built on first use, so logging works even during another file's
// static initialisation.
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

std::string Log::escaped(std::string_view text, bool keepNewlines) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && keepNewlines) {
      out += '\n';
    } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
      escape(c);
    } else if (c == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080..U+009F: the C1 controls (CSI among them) that UTF-8 terminals obey.
      escape(c);
      // Consumes the second byte too: C2 9B comes out as \xc2\x9b, and the loop never sees 9B
      // alone.
      escape(static_cast<unsigned char>(text[++i]));
    } else if (c >= 0x80 && c <= 0x9f &&
               (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80)) {
      // A lone C1 byte, which terminals in 8-bit mode obey; it cannot start UTF-8.
      escape(c);
    } else {
      // Other UTF-8 passes through whole: in C3 89, the 89 follows a byte of 0x80 or more, so it
      // isn't taken for a lone control.
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log::write(LogLevel l, std::string_view message) {
  if (!enabled(l)) return;
  // Line feeds are escaped here too, as \x0a, so one message stays one line.
  const std::string safe = escaped(message);
  if (sink()) {
    sink()(l, safe);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", prefix(l), static_cast<int>(safe.size()), safe.data());
}

LogCapture::LogCapture() : previousLevel_(Log::minimumLevel()) {
  Log::setMinimumLevel(LogLevel::Debug);
  // The sink captures this, so the object must stay in place until the destructor removes it.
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
