#pragma once
// The guidance tuning of data/guidance.json: the arrow over the vehicle, the objective line
// shown between two tasks and the intro's captions. A missing key keeps the value already in `out`.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mission/arrow_pointer.h"
#include "mission/intro_captions.h"
#include "platform/device/data_file_error.h"

namespace ape {

struct GuidanceTuning {
  ArrowPointerSettings arrow;
  std::string betweenTasks = "Follow the arrow";  // the objective while no task shows one
  std::vector<IntroCaption> introCaptions;        // the intro's subtitles, in time order
};

std::optional<DataFileError> loadGuidanceTuning(const std::filesystem::path& file,
                                                GuidanceTuning& out);

}  // namespace ape
