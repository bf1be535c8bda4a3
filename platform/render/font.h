#pragma once
// Font: a TrueType font baked into a glyph atlas, and text laid out as quads in canvas
// units. UTF-8 input; "\n" starts a new line. The atlas holds printable ASCII, Latin-1 and
// the typographic punctuation the game's texts use (U+2018-U+201D, U+2026).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ape {

struct GlyphQuad {
  Vec2 min, max;      // canvas units, y up
  Vec2 uvMin, uvMax;  // atlas coordinates, 0..1, v down
};

class Font {
 public:
  // Every glyph at the baked height fills about 250 rows of the width; the rest is room
  // for more.
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kAtlasHeight = 512;
  static constexpr float kBakedPixelHeight = 64.0f;

  // Loads and bakes the font file; nullptr (with a log line) when it cannot.
  static std::unique_ptr<Font> load(const std::string& path);
  // The game's font, DejaVu Sans, shipped in the content folder with its licence.
  static constexpr const char* kDefaultFile = "fonts/DejaVuSans.ttf";
  static std::unique_ptr<Font> loadDefault();
  // The display face of titles, Quicksand Bold, shipped beside it (fonts/SOURCE.txt).
  static constexpr const char* kDisplayFile = "fonts/Quicksand-Bold.ttf";
  static std::unique_ptr<Font> loadDisplay();
  ~Font();

  // Quads for `text` at `size` canvas units per line, the first line's baseline at y = 0
  // and the text starting at x = 0. Characters the atlas lacks show as '?'.
  std::vector<GlyphQuad> layout(std::string_view text, float size) const;
  // Width of each line and the height of the block, for alignment.
  std::vector<float> lineWidths(std::string_view text, float size) const;
  float lineHeight(float size) const;
  float ascent(float size) const;

  // Single-channel coverage, kAtlasWidth x kAtlasHeight, top row first; empty after
  // releaseAtlas().
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // Frees the atlas once it has been copied where it is drawn from; the layout still works.
  void releaseAtlas();
  // Rows of the atlas from the top that hold glyphs; the rows below are empty, so a
  // shared texture need only copy these.
  int usedRows() const { return usedRows_; }
  bool hasGlyph(char32_t codepoint) const;

  // Decodes UTF-8; malformed bytes become U+FFFD.
  static std::u32string decodeUtf8(std::string_view text);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::uint8_t> atlas_;
  int usedRows_ = 0;
};

}  // namespace ape
