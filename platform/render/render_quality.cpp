/*
 * Converts the graphics choice to and from its name and its saved number, falling back to nothing
 * or Auto on bad input.
 */
#include "platform/render/render_quality.h"

#include <array>
#include <cctype>
#include <string>

namespace ape {
namespace {

// Indexed by the enum's value, so the order must match GraphicsQuality: 2 is "Medium".
constexpr std::array<std::string_view, 4> kNames = {"Auto", "High", "Medium", "Low"};

}  // namespace

std::string_view graphicsQualityName(GraphicsQuality quality) {
  return kNames[static_cast<std::size_t>(quality)];
}

std::optional<GraphicsQuality> parseGraphicsQuality(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    std::string_view name = kNames[i];
    if (name.size() != text.size()) continue;
    bool same = true;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) ==
             std::tolower(static_cast<unsigned char>(text[k]));
    if (same) return static_cast<GraphicsQuality>(i);
  }
  return std::nullopt;
}

GraphicsQuality graphicsQualityFromSaved(int value) {
  // With four names, 0 to 3 pass; -1 or 4 gives Auto.
  return value >= 0 && value < static_cast<int>(kNames.size()) ? static_cast<GraphicsQuality>(value)
                                                               : GraphicsQuality::Auto;
}

}  // namespace ape
