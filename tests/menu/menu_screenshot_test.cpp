// Screenshots of the splash and of each menu screen, taken in a window through a script of
// clicks the way `--script` plays one: every picture is a real picture, not one colour.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/desktop_loop.h"

namespace ape::test {
namespace {

// Runs the desktop program offscreen, has it write PNG files, and judges them by how many
// different colours they hold. colours gives 0 for a file that is missing or unreadable, so a
// screenshot that was never written fails the same check as a blank one. The fixture gives each
// test process its own folder for pictures, script and saved data.
std::size_t colours(const std::filesystem::path& png) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  if (pixels == nullptr) return 0;
  std::set<int> seen;
  // Packs a pixel into one number, so red 255, green 128, blue 0 becomes 0xFF8000, and the set
  // keeps each colour once.
  for (int i = 0; i < w * h; ++i)
    seen.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
  stbi_image_free(pixels);
  return seen.size();
}

struct MenuScreenshotTest : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's folders.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("apetruck-menu-shots-" + std::to_string(::getpid()));

  MenuScreenshotTest() {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::create_directories(dir);
  }
  ~MenuScreenshotTest() override { std::filesystem::remove_all(dir); }

  AppOptions options(const std::string& scene) {
    AppOptions o;
    o.scene = scene;
    o.width = 320;
    o.height = 180;
    // Saved data stays inside the temporary folder, apart from a player's own.
    o.dataDir = (dir / "data").string();
    return o;
  }
};

TEST_F(MenuScreenshotTest, TheSplashIsAPicture) {
  AppOptions o = options("Splash");
  o.screenshot = (dir / "splash.png").string();
  o.screenshotAt = 1.0f;
  ASSERT_EQ(runDesktop(o), 0);
  EXPECT_GT(colours(o.screenshot), 20u);
}

TEST_F(MenuScreenshotTest, EveryMenuScreenIsAPicture) {
  const char* shots[] = {"menu", "levels", "garage", "loading"};
  {
    // The stream must close at the end of this block, so the script is fully on disk before
    // runDesktop reads it.
    std::ofstream script(dir / "screens.txt");
    // A script names its files below the run's output folder.
    script << "0.5 screenshot menu.png\n"
           << "0.6 click MenuCanvas/Home/ModePanel/Mode1\n"
           << "0.8 click MenuCanvas/LevelSelection/Levels/Level1\n"
           << "1.0 screenshot levels.png\n"
           << "1.1 click MenuCanvas/LevelSelection/Play\n"
           << "1.3 screenshot garage.png\n"
           << "1.4 click MenuCanvas/VehicleSelection/Continue\n"
           << "1.5 screenshot loading.png\n"
           << "1.6 quit\n";
  }
  AppOptions o = options("MainMenu");
  o.script = (dir / "screens.txt").string();
  o.outDir = dir.string();
  ASSERT_EQ(runDesktop(o), 0);
  for (const char* shot : shots) {
    // Adds the picture's name to a failure inside the loop.
    SCOPED_TRACE(shot);
    EXPECT_GT(colours(dir / (std::string(shot) + ".png")), 8u);
  }
}

}  // namespace
}  // namespace ape::test
