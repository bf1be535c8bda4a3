#pragma once
// UiAtlas: one single-channel texture for everything the interface pass samples, so glyphs of
// both faces and the icons draw with one program and one texture, in the same runs. The body
// font's used rows come first, then the display font's, then the icon sheet's coverage, each
// with two clear rows between them so filtering never reaches a neighbour.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ape {

class Font;
class UiIcons;

class UiAtlas {
 public:
  // Where a source's own texture coordinates (0..1 over the source) land in the atlas.
  struct Place {
    float u0 = 0, v0 = 0, uScale = 1, vScale = 1;
    Vec2 map(Vec2 uv) const { return {u0 + uv.x * uScale, v0 + uv.y * vScale}; }
  };

  // Any of the sources may be missing; their atlas coverage is then simply absent.
  UiAtlas(const Font* body, const Font* display, const UiIcons* icons);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Frees the pixels once they have been uploaded; the places stay valid.
  void releasePixels();

  const Place& body() const { return body_; }
  const Place& display() const { return display_; }
  const Place& icons() const { return icons_; }

 private:
  // Copies `rows` rows of a `srcWidth`-wide source below what is there, returning its place
  // for a source whose coordinates span `srcHeight` rows.
  Place append(const std::uint8_t* src, int srcWidth, int rows, int srcHeight);

  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  Place body_, display_, icons_;
};

}  // namespace ape
