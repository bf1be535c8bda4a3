/*
 * Turns the graphics JSON file into a checked GraphicsSettings. The rules check each key's type
 * and range, then the loader fills a local copy that starts from the defaults and compares the two
 * thresholds with each other. The caller's object is assigned at the very end, so an error return
 * leaves it untouched.
 */
#include "app/graphics_settings.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/device/data_rules.h"

namespace ape {
namespace {

using nlohmann::json;

const DataRule& qualityRule() {
  static const DataRule rule = DataRule::object({
      {"scale", DataRule::number(0.5, 1)},
      {"shadows", DataRule::boolean()},
      {"detail", DataRule::boolean()},
  });
  return rule;
}

// Fields missing from the object keep what q already holds, so a "low" entry with only a scale of
// 0.6 still has shadows and detail off.
void readQuality(const json& root, const char* key, RenderQuality& q) {
  if (!root.contains(key)) return;
  const json& o = root[key];
  q.scale = o.value("scale", q.scale);
  q.shadows = o.value("shadows", q.shadows);
  q.detail = o.value("detail", q.detail);
}

}  // namespace

const RenderQuality& GraphicsSettings::fixed(GraphicsQuality choice) const {
  switch (choice) {
    case GraphicsQuality::Medium:
      return medium;
    case GraphicsQuality::Low:
      return low;
    case GraphicsQuality::Auto:
    case GraphicsQuality::High:
      break;
  }
  return high;
}

const DataRule& graphicsFileRules() {
  static const DataRule rules = DataRule::object({
      {"comment", DataRule::text()},
      {"budgetMs", DataRule::number(1, 1000)},
      {"windowFrames", DataRule::integer(4, 600)},
      {"lowerAbove", DataRule::number(0.5, 4)},
      {"twoStepsAbove", DataRule::number(1, 10)},
      {"raiseBelow", DataRule::number(0.1, 1)},
      {"raiseAfter", DataRule::integer(1, 100)},
      {"raiseAfterMost", DataRule::integer(1, 1000)},
      {"settleFrames", DataRule::integer(0, 600)},
      {"scales", DataRule::list(DataRule::number(0.5, 1), 1, 16)},
      {"high", qualityRule()},
      {"medium", qualityRule()},
      {"low", qualityRule()},
  });
  return rules;
}

std::optional<DataFileError> loadGraphicsSettings(const std::filesystem::path& file,
                                                  GraphicsSettings& out) {
  json root;
  if (auto e = readJsonFile(file, graphicsFileRules(), root)) return e;
  GraphicsSettings s;
  s.budgetMs = root.value("budgetMs", s.budgetMs);
  s.windowFrames = root.value("windowFrames", s.windowFrames);
  s.lowerAbove = root.value("lowerAbove", s.lowerAbove);
  s.twoStepsAbove = root.value("twoStepsAbove", s.twoStepsAbove);
  s.raiseBelow = root.value("raiseBelow", s.raiseBelow);
  s.raiseAfter = root.value("raiseAfter", s.raiseAfter);
  // The cap is never below the starting count: raiseAfter of 60 with no raiseAfterMost gives 60
  // and not the default 48, which would shorten the wait after a failed raise.
  s.raiseAfterMost = std::max(s.raiseAfter, root.value("raiseAfterMost", s.raiseAfterMost));
  s.settleFrames = root.value("settleFrames", s.settleFrames);
  if (root.contains("scales")) {
    s.scales = root["scales"].get<std::vector<float>>();
    // Highest first, each once: the governor steps down the list.
    std::sort(s.scales.begin(), s.scales.end(), std::greater<>());
    // std::unique drops only neighbouring equals, so it needs the sort: 0.8, 1, 0.8 becomes 1,
    // 0.8, 0.8 and then 1, 0.8. A repeated scale would be a step that changes nothing.
    s.scales.erase(std::unique(s.scales.begin(), s.scales.end()), s.scales.end());
  }
  // Checked on the merged values: a file that sets only lowerAbove to 0.6 is refused, because the
  // default raiseBelow is 0.7.
  if (s.raiseBelow >= s.lowerAbove) {
    return DataFileError{file.string(), "/raiseBelow",
                         "must be below lowerAbove, or the quality would go up and down"};
  }
  readQuality(root, "high", s.high);
  readQuality(root, "medium", s.medium);
  readQuality(root, "low", s.low);
  out = s;
  return std::nullopt;
}

}  // namespace ape
