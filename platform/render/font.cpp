#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"

namespace ape {
namespace {

struct Range {
  char32_t first;
  int count;
};
constexpr std::array<Range, 4> kRanges = {{{32, 95}, {160, 96}, {0x2018, 6}, {0x2026, 1}}};

}  // namespace

// What layout needs once the atlas is baked: the font file itself is not kept.
struct Font::Impl {
  std::array<std::vector<stbtt_packedchar>, kRanges.size()> packed;
  float ascent = 0, descent = 0, lineGap = 0;  // in baked pixels

  const stbtt_packedchar* glyph(char32_t c) const {
    for (std::size_t r = 0; r < kRanges.size(); ++r) {
      if (c >= kRanges[r].first && c < kRanges[r].first + static_cast<char32_t>(kRanges[r].count)) {
        return &packed[r][c - kRanges[r].first];
      }
    }
    return nullptr;
  }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::error("font: cannot read ", path);
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& f = *font->impl_;
  std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  stbtt_fontinfo info{};
  if (file.empty() ||
      stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)) == 0) {
    Log::error("font: ", path, " is not a TrueType font");
    return nullptr;
  }
  font->atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
  stbtt_pack_context pc;
  if (stbtt_PackBegin(&pc, font->atlas_.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr) == 0) {
    Log::error("font: cannot start packing the atlas");
    return nullptr;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  bool packed = true;
  for (std::size_t r = 0; r < kRanges.size(); ++r) {
    f.packed[r].resize(static_cast<std::size_t>(kRanges[r].count));
    packed = stbtt_PackFontRange(&pc, file.data(), 0, kBakedPixelHeight,
                                 static_cast<int>(kRanges[r].first), kRanges[r].count,
                                 f.packed[r].data()) != 0 &&
             packed;
  }
  stbtt_PackEnd(&pc);
  if (!packed) Log::error("font: the atlas has no room for every glyph of ", path);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight);
  f.ascent = static_cast<float>(ascent) * scale;
  f.descent = static_cast<float>(descent) * scale;
  f.lineGap = static_cast<float>(gap) * scale;
  return font;
}

std::unique_ptr<Font> Font::loadDefault() {
  std::filesystem::path path = ContentFolder::file(kDefaultFile);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::error("font: ", path.string(), " is missing from the game's data; texts stay hidden");
    return nullptr;
  }
  return load(path.string());
}

void Font::releaseAtlas() {
  std::vector<std::uint8_t>().swap(atlas_);
}

bool Font::hasGlyph(char32_t c) const {
  return impl_->glyph(c) != nullptr;
}

std::u32string Font::decodeUtf8(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

float Font::lineHeight(float size) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * size / kBakedPixelHeight;
}

float Font::ascent(float size) const {
  return impl_->ascent * size / kBakedPixelHeight;
}

std::vector<GlyphQuad> Font::layout(std::string_view text, float size) const {
  std::vector<GlyphQuad> quads;
  float k = size / kBakedPixelHeight;
  float x = 0, baseline = 0;
  for (char32_t c : decodeUtf8(text)) {
    if (c == U'\n') {
      x = 0;
      baseline -= lineHeight(size);
      continue;
    }
    const stbtt_packedchar* g = impl_->glyph(c);
    if (g == nullptr) g = impl_->glyph(U'?');
    GlyphQuad q;
    q.min = {x + g->xoff * k, baseline - g->yoff2 * k};
    q.max = {x + g->xoff2 * k, baseline - g->yoff * k};
    q.uvMin = {g->x0 / static_cast<float>(kAtlasWidth), g->y0 / static_cast<float>(kAtlasHeight)};
    q.uvMax = {g->x1 / static_cast<float>(kAtlasWidth), g->y1 / static_cast<float>(kAtlasHeight)};
    if (c != U' ') quads.push_back(q);
    x += g->xadvance * k;
  }
  return quads;
}

std::vector<float> Font::lineWidths(std::string_view text, float size) const {
  std::vector<float> widths{0.0f};
  float k = size / kBakedPixelHeight;
  for (char32_t c : decodeUtf8(text)) {
    if (c == U'\n') {
      widths.push_back(0.0f);
      continue;
    }
    const stbtt_packedchar* g = impl_->glyph(c);
    if (g == nullptr) g = impl_->glyph(U'?');
    widths.back() += g->xadvance * k;
  }
  return widths;
}

}  // namespace ape
