#include "scenes/content.h"

#include <map>
#include <string>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace ape {

std::filesystem::path Content::dir() {
  return ContentFolder::path();
}

std::filesystem::path Content::file(std::string_view relative) {
  return ContentFolder::file(relative);
}

namespace {

// Clips loaded by this run; kept in the runtime, so each run loads its own.
struct ClipCache {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, AudioClipRef, std::less<>> clips;
};

}  // namespace

AudioClipRef Content::clip(std::string_view name) {
  auto& cache = Runtime::current().state<ClipCache>().clips;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string error;
  AudioClipRef c = AudioClip::loadWav(file("sounds") / (std::string(name) + ".wav"), error);
  if (!c) {
    Log::error(error);
    c = makeClip(std::string(name), 1.0f);
  }
  cache.emplace(std::string(name), c);
  return c;
}

}  // namespace ape
