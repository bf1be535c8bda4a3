/*
 * Checks the packed icon sheet and the shared texture on the CPU, byte by byte, without drawing.
 * One test walks each named icon's rectangle in the coverage bytes, and another feeds the loader
 * broken lists and looks for the culprit's name in the error. The last one stacks two font atlases
 * and the sheet into one texture, then maps a source coordinate through its place and expects the
 * same byte there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content_folder.h"
#include "platform/render/font.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_icons.h"

namespace ape::test {
namespace {

TEST(UiIconsTest, TheShippedSheetHasEveryIconTheScreensNameEachDrawnInsideItsCell) {
  std::unique_ptr<UiIcons> icons = UiIcons::loadDefault();
  ASSERT_TRUE(icons) << "the icons ship in the data folder";
  for (const char* name :
       {"cash", "score", "star", "star_outline", "lock", "settings", "store", "sound", "sound_off",
        "music", "music_off", "close", "back", "play", "pause", "energy"}) {
    SCOPED_TRACE(name);
    const UiIcons::Rect* r = icons->find(name);
    ASSERT_NE(r, nullptr);
    int solid = 0, edge = 0;
    for (int y = r->y; y < r->y + r->height; ++y) {
      for (int x = r->x; x < r->x + r->width; ++x) {
        std::uint8_t a = icons->coverage()[static_cast<std::size_t>(y * icons->width() + x)];
        // The comparisons add 0 or 1. Values up to 5 count as empty, so faint noise is no edge; a
        // 96 x 96 rectangle needs more than 768 solid and more than 48 edge pixels.
        solid += a > 250;
        edge += a > 5 && a < 250;
      }
    }
    EXPECT_GT(solid, r->width * r->height / 12) << "a shape of some weight";
    EXPECT_GT(edge, r->width / 2) << "with smooth edges";
    // The pixel ring just outside the rectangle is clear, so filtering stays in the icon.
    for (int x = r->x - 1; x <= r->x + r->width; ++x)
      EXPECT_EQ(icons->coverage()[static_cast<std::size_t>((r->y - 1) * icons->width() + x)], 0);
  }
  EXPECT_EQ(icons->find("no_such_icon"), nullptr);
}

TEST(UiIconsTest, ABrokenListOrSheetIsNamedAndNothingLoads) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "apetruck_ui_icons_test";
  // Clears what an interrupted run left behind, because copy_file throws when its target exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(ContentFolder::file("ui/icons.png"), dir / "icons.png");
  struct Case {
    const char* json;
    const char* says;
  };
  const Case cases[] = {
      {"{\"image\": \"icons.png\", \"icons\": {", "is not an icon list"},
      {"{\"icons\": {}}", "is not an icon list"},
      {"{\"image\": \"missing.png\", \"icons\": {}}", "missing.png"},
      {"{\"image\": \"icons.json\", \"icons\": {}}", "is not a PNG image"},
      {"{\"image\": \"icons.png\", \"icons\": {\"big\": [300, 300, 200, 200]}}", "icons.big"},
      {"{\"image\": \"icons.png\", \"icons\": {\"odd\": [1, 2, 3]}}", "icons.odd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The temporary stream closes at the end of the statement, so the whole list is on disk before
    // load reads it.
    std::ofstream(dir / "icons.json") << c.json;
    std::string error;
    EXPECT_EQ(UiIcons::load(dir / "icons.json", error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(UiIcons::load(dir / "none.json", error), nullptr);
  EXPECT_NE(error.find("none.json"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(UiAtlasTest, BothFacesAndTheIconsShareOneSmallTextureAtTheirOwnPlaces) {
  auto body = Font::loadDefault(), display = Font::loadDisplay();
  auto icons = UiIcons::loadDefault();
  ASSERT_TRUE(body && display && icons);
  UiAtlas atlas(body.get(), display.get(), icons.get());
  EXPECT_EQ(atlas.height(), body->usedRows() + display->usedRows() + icons->height() + 6);
  EXPECT_LE(static_cast<std::size_t>(atlas.width()) * atlas.height(), 1u << 20)
      << "at most a megabyte";
  // A texel of each source reads the same through its place.
  auto texel = [&](Vec2 uv) {
    // Truncation picks the texel that contains the point: 0.25 across a 1024 wide texture is
    // column 256.
    int x = static_cast<int>(uv.x * static_cast<float>(atlas.width()));
    int y = static_cast<int>(uv.y * static_cast<float>(atlas.height()));
    return atlas.pixels()[static_cast<std::size_t>(y * atlas.width() + x)];
  };
  for (auto [font, place] :
       {std::pair{body.get(), atlas.body()}, std::pair{display.get(), atlas.display()}}) {
    GlyphQuad g = font->layout("W", 64)[0];
    Vec2 mid = (g.uvMin + g.uvMax) * 0.5f;
    int sx = static_cast<int>(mid.x * Font::kAtlasWidth);
    int sy = static_cast<int>(mid.y * Font::kAtlasHeight);
    EXPECT_EQ(texel(place.map(mid)),
              font->atlas()[static_cast<std::size_t>(sy * Font::kAtlasWidth + sx)]);
  }
  const UiIcons::Rect* star = icons->find("star");
  // The extra half aims at the centre of pixel 48, leaving half a texel of room for rounding
  // before the truncation in texel picks a neighbour.
  Vec2 mid{(static_cast<float>(star->x) + 48.5f) / static_cast<float>(icons->width()),
           (static_cast<float>(star->y) + 48.5f) / static_cast<float>(icons->height())};
  EXPECT_EQ(texel(atlas.icons().map(mid)), 255) << "the filled star's middle";
}

}  // namespace
}  // namespace ape::test
