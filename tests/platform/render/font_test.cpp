#include <gtest/gtest.h>

#include "platform/render/font.h"

namespace ape::test {
namespace {

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
  EXPECT_EQ(Font::decodeUtf8("ain\u2019t"), std::u32string(U"ain\u2019t"));
  EXPECT_EQ(Font::decodeUtf8("caf\xc3\xa9"), std::u32string(U"caf\u00e9"));
  EXPECT_EQ(Font::decodeUtf8("a\xffz"), std::u32string(U"a\uFFFDz"));
  EXPECT_EQ(Font::decodeUtf8("cut\xe2\x80"), std::u32string(U"cut\uFFFD\uFFFD"));
}

TEST(FontTest, LaysOutLinesAndTheTypographicApostrophe) {
  std::unique_ptr<Font> font = Font::loadDefault();
  ASSERT_TRUE(font) << "fonts-dejavu-core is installed by the set-up script";
  EXPECT_TRUE(font->hasGlyph(U'\u2019'));
  EXPECT_TRUE(font->hasGlyph(U'A'));
  std::vector<float> widths = font->lineWidths("Hey,\n ain\u2019t it", 40);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[1], widths[0]);
  std::vector<GlyphQuad> quads = font->layout("ab\ncd", 40);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_LT(quads[2].max.y, quads[0].min.y + 1) << "the second line sits below the first";
  EXPECT_NEAR(quads[2].min.x, quads[0].min.x, 3) << "and starts at the left again";
  // Doubling the size doubles the advance.
  EXPECT_NEAR(font->lineWidths("abc", 80)[0], 2 * font->lineWidths("abc", 40)[0], 0.01f);
}

}  // namespace
}  // namespace ape::test
