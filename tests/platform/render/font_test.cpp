/*
 * Checks the way from text to glyph quads: UTF-8 bytes become code points, lines are measured and
 * laid out, and each visible glyph must own an area of the atlas. Decoding is a static call and
 * needs no font; the other tests load a face from the data folder and stop if that fails. No
 * window or renderer is created. The atlas test releases the texels last, since its size check
 * needs them.
 */
#include <gtest/gtest.h>

#include "platform/render/font.h"

namespace ape::test {
namespace {

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
  EXPECT_EQ(Font::decodeUtf8("ain\u2019t"), std::u32string(U"ain\u2019t"));
  EXPECT_EQ(Font::decodeUtf8("caf\xc3\xa9"), std::u32string(U"caf\u00e9"));
  // 0xFF cannot occur in UTF-8, so it becomes one U+FFFD and decoding resumes at the z.
  EXPECT_EQ(Font::decodeUtf8("a\xffz"), std::u32string(U"a\uFFFDz"));
  // A three-byte sequence cut after two bytes gives one replacement for each leftover byte, not
  // one for the whole.
  EXPECT_EQ(Font::decodeUtf8("cut\xe2\x80"), std::u32string(U"cut\uFFFD\uFFFD"));
}

TEST(FontTest, LaysOutLinesAndTheTypographicApostrophe) {
  std::unique_ptr<Font> font = Font::loadDefault();
  ASSERT_TRUE(font) << "the font ships in the data folder";
  EXPECT_TRUE(font->hasGlyph(U'\u2019'));
  EXPECT_TRUE(font->hasGlyph(U'A'));
  std::vector<float> widths = font->lineWidths("Hey,\n ain\u2019t it", 40);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[1], widths[0]);
  std::vector<GlyphQuad> quads = font->layout("ab\ncd", 40);
  // The newline yields no quad, so quads[2] is the c that opens the second line.
  ASSERT_EQ(quads.size(), 4u);
  // y grows upwards: the top of c must lie under the bottom of a, give or take one unit.
  EXPECT_LT(quads[2].max.y, quads[0].min.y + 1) << "the second line sits below the first";
  EXPECT_NEAR(quads[2].min.x, quads[0].min.x, 3) << "and starts at the left again";
  // Doubling the size doubles the advance.
  EXPECT_NEAR(font->lineWidths("abc", 80)[0], 2 * font->lineWidths("abc", 40)[0], 0.01f);
}

TEST(FontTest, EveryGlyphHasItsOwnPlaceInTheAtlasWhichCanBeReleased) {
  // The body face and the display face of titles.
  for (auto load : {&Font::loadDefault, &Font::loadDisplay}) {
    std::unique_ptr<Font> font = load();
    ASSERT_TRUE(font) << "the font ships in the data folder";
    ASSERT_EQ(font->atlas().size(),
              static_cast<std::size_t>(Font::kAtlasWidth) * Font::kAtlasHeight);
    // Every character the atlas holds: a glyph that found no room would have an empty area.
    std::u32string all;
    for (char32_t c = 33; c < 127; ++c)
      all += c;
    for (char32_t c = 0xA1; c < 0x100; ++c)
      all += c;
    all += U"\u2018\u2019\u201A\u201B\u201C\u201D\u2026";
    std::string text;
    // Encodes each code point by hand; three bytes suffice because the highest is U+2026. For
    // example U+00E9 gives C3 A9, and U+2019 gives E2 80 99.
    for (char32_t c : all) {
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    std::vector<GlyphQuad> quads = font->layout(text, 64);
    // One quad per character is what lets quads[i] be checked against all[i] below.
    ASSERT_EQ(quads.size(), all.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
      if (all[i] == 0xA0 || all[i] == 0xAD) continue;  // no-break space and soft hyphen
      const GlyphQuad& q = quads[i];
      EXPECT_TRUE(q.uvMax.x > q.uvMin.x && q.uvMax.y > q.uvMin.y && q.uvMax.x <= 1 &&
                  q.uvMax.y <= 1)
          << "U+" << std::hex << static_cast<std::uint32_t>(all[i]);
      // A shared texture copies only the used rows: every glyph lies within them.
      EXPECT_LE(q.uvMax.y * Font::kAtlasHeight, static_cast<float>(font->usedRows()) + 0.01f);
    }
    EXPECT_LT(font->usedRows(), Font::kAtlasHeight * 3 / 4) << "room to spare below the glyphs";
    font->releaseAtlas();
    EXPECT_TRUE(font->atlas().empty());
    EXPECT_EQ(font->layout("ab", 40).size(), 2u) << "laying out text needs no atlas";
  }
}

}  // namespace
}  // namespace ape::test
