/*
 * Bakes a TrueType file into a one-channel glyph atlas with per-glyph metrics, then lays out and
 * measures text from those metrics alone. Loading reads the file, checks its table directory, and
 * only then lets stb_truetype parse and pack it. kRanges drives both the baking and the glyph
 * lookup, so the two agree on which slot belongs to which character. Metrics stay in baked pixels,
 * and each query scales them by size / kBakedPixelHeight. Drawing and measuring decode text and
 * advance the same way, so widths match the quads.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/regular_file.h"

namespace ape {
namespace {

struct Range {
  char32_t first;
  int count;
};
// {32, 95} covers 32 to 126, and {0x2018, 6} covers U+2018 to U+201D. '?' must stay covered,
// because layout() and lineWidths() fall back to it without a null check.
constexpr std::array<Range, 4> kRanges = {{{32, 95}, {160, 96}, {0x2018, 6}, {0x2026, 1}}};

// TrueType numbers are big-endian. There is no bounds check here, so the caller must first show
// that at + 3 lies inside the vector.
std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
std::uint16_t be16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The TrueType reader trusts the file's table directory: a cut or foreign file makes it read
// far outside the data. The directory, the tables it needs (with their fixed-size parts) and
// the character map's subtables must lie inside the file. What the glyph data says is still
// trusted, as it is in a font file that has not been tampered with.
bool tablesInside(const std::vector<unsigned char>& b) {
  if (b.size() < 12) return false;
  const std::uint32_t version = be32(b, 0);
  if (version != 0x00010000 && version != 0x74727565) return false;  // 1.0 or "true"
  const std::size_t count = be16(b, 4);
  // A 12-byte header is followed by one 16-byte record per table, so ten tables need 172 bytes.
  // This must hold before the loop reads any record.
  if (12 + 16 * count > b.size()) return false;
  struct Need {
    const char* tag;
    std::uint32_t minLength;
    std::uint32_t offset = 0, length = 0;
  };
  Need needs[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 4},
                  {"loca", 4}, {"glyf", 1},  {"maxp", 6}};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 12 + 16 * i;
    const std::uint32_t offset = be32(b, at + 8), length = be32(b, at + 12);
    // The sum is taken in 64 bits, since an offset near 4 GB plus a length would wrap in 32 bits
    // and seem to fit.
    if (std::uint64_t{offset} + length > b.size()) return false;
    for (Need& n : needs) {
      if (std::memcmp(&b[at], n.tag, 4) == 0) {
        n.offset = offset;
        n.length = length;
      }
    }
  }
  for (const Need& n : needs) {
    // A table missing from the directory keeps length 0, and every minimum is at least 1, so
    // absence fails here too.
    if (n.length < n.minLength) return false;
  }
  // Relies on cmap being the first entry of needs. Its minimum length of 4 covers the count read
  // below.
  const Need& cmap = needs[0];
  const std::size_t maps = be16(b, cmap.offset + 2);
  if (4 + 8 * std::uint64_t{maps} > cmap.length) return false;
  for (std::size_t i = 0; i < maps; ++i) {
    // The last four bytes of each 8-byte record give the subtable's offset from the start of cmap,
    // not of the file.
    if (be32(b, cmap.offset + 4 + 8 * i + 4) + std::uint64_t{8} > cmap.length) return false;
  }
  return true;
}

}  // namespace

// What layout needs once the atlas is baked: the font file itself is not kept.
struct Font::Impl {
  // packed[r][i] is the glyph of code point kRanges[r].first + i.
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

// Defined here because unique_ptr can only destroy Impl where it is a complete type.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path) {
  // DejaVu Sans is about 750 KB; a font file is read as every content file is.
  constexpr std::uintmax_t kMaxFontBytes = 32u << 20;
  std::string bytes;
  if (auto fault = RegularFile::read(path, kMaxFontBytes, bytes)) {
    Log::error("font: cannot read ", fault->text(path));
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& f = *font->impl_;
  std::vector<unsigned char> file(bytes.begin(), bytes.end());
  stbtt_fontinfo info{};
  // The check must come first: the short circuit keeps stb_truetype away from a file that fails
  // it.
  if (!tablesInside(file) ||
      stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)) == 0) {
    Log::error("font: ", path, " is not a TrueType font");
    return nullptr;
  }
  font->atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
  stbtt_pack_context pc;
  // Stride 0 means tightly packed rows; the padding of 2 pixels keeps neighbouring glyphs from
  // bleeding into each other when the atlas is filtered.
  if (stbtt_PackBegin(&pc, font->atlas_.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr) == 0) {
    Log::error("font: cannot start packing the atlas");
    return nullptr;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  bool packed = true;
  for (std::size_t r = 0; r < kRanges.size(); ++r) {
    f.packed[r].resize(static_cast<std::size_t>(kRanges[r].count));
    // The call stands left of && so that later ranges are still packed after one fails. A failure
    // is only logged, and the font is still returned.
    packed = stbtt_PackFontRange(&pc, file.data(), 0, kBakedPixelHeight,
                                 static_cast<int>(kRanges[r].first), kRanges[r].count,
                                 f.packed[r].data()) != 0 &&
             packed;
  }
  stbtt_PackEnd(&pc);
  for (const auto& range : f.packed) {
    for (const stbtt_packedchar& g : range)
      font->usedRows_ = std::max(font->usedRows_, static_cast<int>(g.y1));
  }
  if (!packed) Log::error("font: the atlas has no room for every glyph of ", path);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight);
  f.ascent = static_cast<float>(ascent) * scale;
  f.descent = static_cast<float>(descent) * scale;
  f.lineGap = static_cast<float>(gap) * scale;
  return font;
}

namespace {

std::unique_ptr<Font> loadShipped(const char* file, const char* without) {
  std::filesystem::path path = ContentFolder::file(file);
  std::error_code ec;
  // With the error code, a file system error counts as a missing file instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::error("font: ", path.string(), " is missing from the game's data; ", without);
    return nullptr;
  }
  return Font::load(path.string());
}

}  // namespace

std::unique_ptr<Font> Font::loadDefault() {
  return loadShipped(kDefaultFile, "texts stay hidden");
}

std::unique_ptr<Font> Font::loadDisplay() {
  return loadShipped(kDisplayFile, "titles use the body face");
}

void Font::releaseAtlas() {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(atlas_);
}

bool Font::hasGlyph(char32_t c) const {
  return impl_->glyph(c) != nullptr;
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits. For E2 80
// 99, c goes 0x2, 0x80, 0x2019.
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
      // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 gives
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

float Font::lineHeight(float size) const {
  // Descent is normally negative, below the baseline, so subtracting it adds to the height.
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
    // The packed offsets run downwards from the baseline while canvas y runs up, so yoff2 gives
    // the bottom edge. With k = 0.5, yoff = -48 and yoff2 = 0, the quad spans baseline to baseline
    // + 24.
    q.min = {x + g->xoff * k, baseline - g->yoff2 * k};
    q.max = {x + g->xoff2 * k, baseline - g->yoff * k};
    q.uvMin = {g->x0 / static_cast<float>(kAtlasWidth), g->y0 / static_cast<float>(kAtlasHeight)};
    q.uvMax = {g->x1 / static_cast<float>(kAtlasWidth), g->y1 / static_cast<float>(kAtlasHeight)};
    // A space gets no quad but still advances x.
    if (c != U' ') quads.push_back(q);
    x += g->xadvance * k;
  }
  return quads;
}

std::vector<float> Font::lineWidths(std::string_view text, float size) const {
  // Starts with one line, so empty text yields a single width of 0 and a trailing newline adds
  // another.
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
