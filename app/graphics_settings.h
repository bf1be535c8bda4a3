#pragma once
// GraphicsSettings: the frame-time governor's tuning and the fixed qualities, from
// data/graphics.json. Every key is optional; a missing one keeps the default below.
//
//   "budgetMs"        frame time to stay within, milliseconds
//   "windowFrames"    frames per decision: the governor looks at their p95
//   "lowerAbove"      a p95 above budget x this lowers the quality one step
//   "twoStepsAbove"   a p95 above budget x lowerAbove x this lowers it two steps at once
//                     (a machine far too slow for the picture gets there sooner)
//   "raiseBelow"      a p95 below budget x this counts as room to raise it
//   "raiseAfter"      windows with room in a row before the quality goes up one step
//   "raiseAfterMost"  a raise undone by the very next window doubles raiseAfter, up to this
//   "settleFrames"    frames left out of the count after each change (new targets, caches)
//   "scales"          the scene scales the governor steps through, highest first (0.5-1);
//                     below the last it turns off the shadows, then the detail maps
//   "high", "medium", "low"   the fixed qualities: {"scale", "shadows", "detail"}

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/device/data_file_error.h"
#include "platform/render/render_quality.h"

namespace ape {

class DataRule;

struct GraphicsSettings {
  double budgetMs = 16.7;
  int windowFrames = 30;
  double lowerAbove = 0.9;
  double twoStepsAbove = 1.3;
  double raiseBelow = 0.7;
  int raiseAfter = 3;
  int raiseAfterMost = 48;
  int settleFrames = 10;
  std::vector<float> scales{1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
  RenderQuality high{1.0f, true, true};
  RenderQuality medium{0.75f, true, true};
  RenderQuality low{0.5f, false, false};

  // The fixed quality of a choice (High for Auto, where the governor starts).
  const RenderQuality& fixed(GraphicsQuality choice) const;
};

// The rules of data/graphics.json (shared by the loader and --check-data).
const DataRule& graphicsFileRules();

// Reads and checks `file`; on a fault `out` is left as it was.
std::optional<DataFileError> loadGraphicsSettings(const std::filesystem::path& file,
                                                  GraphicsSettings& out);

}  // namespace ape
