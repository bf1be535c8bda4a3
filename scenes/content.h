#pragma once
// Content: the game's own files (levels, settings, sounds) in the content folder (see
// platform/core/content_folder.h for where it is found), and the sounds loaded from them.

#include <filesystem>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace ape {

class Content {
 public:
  static std::filesystem::path dir();
  static std::filesystem::path file(std::string_view relative);
  // data/sounds/NAME.wav, loaded once per run (the cache belongs to the current runtime). A missing
  // or broken file is logged and a silent clip of a second stands in, so the game plays on.
  static AudioClipRef clip(std::string_view name);
};

}  // namespace ape
