#pragma once
// UiIcons: the interface's icon sheet (ui/icons.png, made by tools/make_ui_icons.py) and the
// rectangle of each icon in it (ui/icons.json). An image shows an icon by naming it in its
// sprite as "icon:NAME"; the icon's coverage, tinted by the image's colour, is what draws.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ape {

class UiIcons {
 public:
  // Pixels in the sheet, from its top left.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };

  static constexpr const char* kDefaultFile = "ui/icons.json";
  // The prefix of a sprite name that asks for an icon.
  static constexpr std::string_view kSpritePrefix = "icon:";

  // Reads the list and the sheet it names (beside it). nullptr with `error` set ("<file>
  // <what is wrong>") when either cannot be read or a rectangle falls outside the sheet.
  static std::unique_ptr<UiIcons> load(const std::filesystem::path& json, std::string& error);
  // The shipped icons; nullptr with a log line when they cannot be read (icons then draw
  // as plain rectangles).
  static std::unique_ptr<UiIcons> loadDefault();

  // The icon of that name, or nullptr.
  const Rect* find(std::string_view name) const;
  const std::map<std::string, Rect, std::less<>>& icons() const { return icons_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Coverage (the sheet's alpha), width x height, top row first; empty after release().
  const std::vector<std::uint8_t>& coverage() const { return coverage_; }
  void releaseCoverage();

 private:
  std::map<std::string, Rect, std::less<>> icons_;
  std::vector<std::uint8_t> coverage_;
  int width_ = 0, height_ = 0;
};

}  // namespace ape
