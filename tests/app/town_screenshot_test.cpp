// Each mission mode dresses the town its own way: a screenshot of the first level of each
// mode is a real picture, and the three pictures differ.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "app/desktop_loop.h"

namespace ape::test {
namespace {

struct Picture {
  // Three bytes per pixel, row after row; empty when the screenshot could not be read.
  std::vector<unsigned char> rgb;
  int colours = 0;
};

// Runs the game once for a mode and reads its screenshot back. The mode is part of the file name,
// so the pictures do not overwrite each other, while the runs share one data folder.
Picture shoot(const std::filesystem::path& dir, int mode) {
  AppOptions options;
  options.mode = mode;
  options.level = 1;
  options.levelGiven = true;
  options.screenshot = (dir / ("mode" + std::to_string(mode) + ".png")).string();
  options.screenshotAt = 2.0f;
  options.width = 320;
  options.height = 180;
  options.dataDir = (dir / "data").string();
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a Picture.
  EXPECT_EQ(runDesktop(options), 0);
  Picture p;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(options.screenshot.c_str(), &w, &h, &channels, 3);
  // The empty picture is caught by the test's ASSERT_FALSE.
  if (pixels == nullptr) return p;
  p.rgb.assign(pixels, pixels + 3 * w * h);
  stbi_image_free(pixels);
  std::set<int> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  p.colours = static_cast<int>(colours.size());
  return p;
}

// Mean absolute difference per channel, 0 to 255.
double difference(const Picture& a, const Picture& b) {
  // Pictures that cannot be compared count as equal, so a failed shot fails the test's lower bound
  // instead of passing it.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
  return sum / static_cast<double>(a.rgb.size());
}

TEST(TownScreenshotTest, EachModeDressingIsAPictureOfItsOwn) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("apetruck-town-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The three runs happen one after another, in this order.
  Picture day = shoot(dir, 1), desert = shoot(dir, 2), fog = shoot(dir, 3);
  for (const Picture* p : {&day, &desert, &fog}) {
    ASSERT_FALSE(p->rgb.empty());
    EXPECT_GT(p->colours, 50) << "town, truck and HUD make many colours";
  }
  // Changing each byte by exactly 4 would not be enough; the mean has to be above 4 of 255, about
  // 1.6 percent.
  EXPECT_GT(difference(day, desert), 4.0);
  EXPECT_GT(difference(day, fog), 4.0);
  EXPECT_GT(difference(desert, fog), 4.0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ape::test
