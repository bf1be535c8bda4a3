/*
 * Stacks the body font, display font and icon coverage into one single-channel image and works out
 * where each landed. The constructor gathers the sources present, sizes the buffer, then has
 * append() copy each one below the last while height_ serves as the write cursor. Places hold row
 * counts until the final division turns them into texture coordinates.
 */
#include "platform/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/render/font.h"
#include "platform/render/ui_icons.h"

namespace ape {
namespace {

constexpr int kGap = 2;  // clear rows between two sources

}  // namespace

UiAtlas::UiAtlas(const Font* body, const Font* display, const UiIcons* icons) {
  width_ = Font::kAtlasWidth;
  if (icons != nullptr) width_ = std::max(width_, icons->width());
  struct Source {
    const std::uint8_t* pixels;
    int width, rows, height;
    Place* place;
  };
  std::vector<Source> sources;
  for (auto [font, place] : {std::pair{body, &body_}, std::pair{display, &display_}}) {
    // A null or empty source is left out, so append() never sees it and its place keeps its
    // default offsets.
    if (font != nullptr && !font->atlas().empty())
      sources.push_back(
          {font->atlas().data(), Font::kAtlasWidth, font->usedRows(), Font::kAtlasHeight, place});
  }
  if (icons != nullptr && !icons->coverage().empty())
    sources.push_back(
        {icons->coverage().data(), icons->width(), icons->height(), icons->height(), &icons_});
  int rows = 0;
  for (const Source& s : sources)
    rows += s.rows + kGap;
  height_ = std::max(1, rows);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  // Reset to act as append()'s cursor. With 100 body rows and 50 icon rows the icons start at row
  // 102 of 154, so their v0 becomes 102/154.
  height_ = 0;
  for (const Source& s : sources)
    *s.place = append(s.pixels, s.width, s.rows, s.height);
  height_ = std::max(1, height_);
  // The places were worked out against the final height only once it was known.
  float total = static_cast<float>(height_);
  for (Place* p : {&body_, &display_, &icons_}) {
    p->v0 /= total;
    p->vScale /= total;
  }
}

UiAtlas::Place UiAtlas::append(const std::uint8_t* src, int srcWidth, int rows, int srcHeight) {
  Place p;
  p.u0 = 0;
  p.uScale = static_cast<float>(srcWidth) / static_cast<float>(width_);
  p.v0 = static_cast<float>(height_);  // in rows until the constructor divides
  // The full source height rather than the copied rows, since a font's coordinates span its whole
  // texture even when the unused rows are dropped.
  p.vScale = static_cast<float>(srcHeight);
  for (int y = 0; y < rows; ++y) {
    std::memcpy(&pixels_[static_cast<std::size_t>(height_ + y) * static_cast<std::size_t>(width_)],
                &src[static_cast<std::size_t>(y) * static_cast<std::size_t>(srcWidth)],
                static_cast<std::size_t>(srcWidth));
  }
  height_ += rows + kGap;
  return p;
}

void UiAtlas::releasePixels() {
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<std::uint8_t>().swap(pixels_);
}

}  // namespace ape
