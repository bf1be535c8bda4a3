#include "platform/audio/alsa_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "platform/core/log.h"

namespace ape {
namespace {

// ALSA's error handler type, declared here so the game needs neither ALSA's headers nor a
// link to it: OpenAL Soft loads the library itself at run time, and so do we.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void toLog(const char* file, int line, const char* function, int /*err*/, const char* format, ...) {
  if (!Log::enabled(LogLevel::Debug)) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log::debug("ALSA: ", file != nullptr ? file : "?", ":", line, " (",
             function != nullptr ? function : "?", ") ", text);
}

}  // namespace

void routeAlsaMessagesToLog() {
  static const bool routed = [] {
    // The handle stays open: OpenAL Soft's own load of the library then finds this one, and
    // the handler has to outlive every device the game opens.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(&toLog) == 0;
  }();
  (void)routed;
}

}  // namespace ape
