/*
 * Loads the icon sheet in two steps: the JSON list is read and checked first, then the image it
 * names is decoded and reduced to its alpha channel. Each rectangle is checked against the decoded
 * size before it is stored, so find() hands out rectangles that lie within the sheet. Failures
 * come back as nullptr with a message, and loadDefault() logs that message.
 */
#include "platform/render/ui_icons.h"

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/regular_file.h"

namespace ape {

std::unique_ptr<UiIcons> UiIcons::load(const std::filesystem::path& json, std::string& error) {
  // The list is under a kilobyte and the sheet some tens; the caps only keep out a wrong file.
  constexpr std::uintmax_t kMaxListBytes = 1u << 20;
  // This cap also keeps the byte count well inside the int that the image decoder takes.
  constexpr std::uintmax_t kMaxSheetBytes = 16u << 20;
  std::string text;
  if (auto fault = RegularFile::read(json, kMaxListBytes, text)) {
    error = fault->text(json);
    return nullptr;
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("image") ||
      !doc["image"].is_string() || !doc.contains("icons") || !doc["icons"].is_object()) {
    error = json.string() + " is not an icon list ({\"image\": file, \"icons\": {name: rect}})";
    return nullptr;
  }
  // The image name is resolved against the list's own folder, not the working directory.
  std::filesystem::path sheet = json.parent_path() / doc["image"].get<std::string>();
  std::string bytes;
  if (auto fault = RegularFile::read(sheet, kMaxSheetBytes, bytes)) {
    error = fault->text(sheet);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels fixes the layout at four bytes per pixel whatever the file holds, so
  // alpha is at offset 3. An image without alpha decodes as fully opaque.
  unsigned char* pixels =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    error = sheet.string() + " is not a PNG image";
    return nullptr;
  }
  auto icons = std::make_unique<UiIcons>();
  icons->width_ = w;
  icons->height_ = h;
  icons->coverage_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < icons->coverage_.size(); ++i)
    icons->coverage_[i] = pixels[i * 4 + 3];
  stbi_image_free(pixels);
  for (const auto& [name, value] : doc["icons"].items()) {
    bool fourInts = value.is_array() && value.size() == 4;
    for (std::size_t i = 0; fourInts && i < 4; ++i)
      fourInts = value[i].is_number_integer();
    Rect r;
    if (fourInts)
      r = {value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
    // Touching the far edge is allowed: in a 64-wide sheet, x 48 with width 16 passes and x 49
    // fails. One bad entry rejects the whole list.
    if (!fourInts || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > w ||
        r.y + r.height > h) {
      error = json.string() + ": icons." + name + " is not [x, y, width, height] inside the " +
              std::to_string(w) + "x" + std::to_string(h) + " sheet";
      return nullptr;
    }
    icons->icons_[name] = r;
  }
  return icons;
}

std::unique_ptr<UiIcons> UiIcons::loadDefault() {
  std::string error;
  auto icons = load(ContentFolder::file(kDefaultFile), error);
  if (!icons) Log::error("icons: ", error, "; icons draw as plain rectangles");
  return icons;
}

const UiIcons::Rect* UiIcons::find(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = icons_.find(name);
  return it == icons_.end() ? nullptr : &it->second;
}

void UiIcons::releaseCoverage() {
  std::vector<std::uint8_t>().swap(coverage_);
}

}  // namespace ape
