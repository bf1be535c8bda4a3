// A screenshot of the sandbox, taken the way `--screenshot` takes it, shows a picture.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/desktop_loop.h"

namespace ape::test {
namespace {

TEST(ScreenshotTest, TheSandboxFrameIsNotASingleColour) {
  // The 0 keeps a driver already chosen in the environment; otherwise the run needs no display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("apetruck-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  AppOptions options;
  options.scene = "Sandbox";
  options.screenshot = (dir / "sandbox.png").string();
  options.screenshotAt = 1.0f;
  options.width = 320;
  options.height = 180;
  options.dataDir = (dir / "data").string();
  ASSERT_EQ(runDesktop(options), 0);

  int w = 0, h = 0, channels = 0;
  // The final 3 asks for three bytes per pixel whatever the file holds. `channels` still reports
  // the file's own count, so the loop steps by 3 and not by `channels`.
  unsigned char* pixels = stbi_load(options.screenshot.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  std::set<int> colours;
  for (int i = 0; i < w * h; ++i) {
    // Packs a pixel into one number: red 255, green 0, blue 1 gives 0xFF0001.
    colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
  }
  stbi_image_free(pixels);
  EXPECT_GT(colours.size(), 20u) << "sky, ground, truck and HUD make many colours";
  std::filesystem::remove_all(dir);
}

// A screenshot run plays a script on its own virtual clock: the script's clicks and its
// screenshot lines happen on the way, and its quit ends the run with the last picture.
TEST(ScreenshotTest, AScriptPlaysOnTheScreenshotClock) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("apetruck-shot-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream script(dir / "shots.txt");
    script << "0.3 screenshot early.png\n"
           << "0.4 click MenuCanvas/Home/BottomBar/Settings\n"
           << "0.6 quit\n";
  }
  AppOptions options;
  options.scene = "MainMenu";
  options.script = (dir / "shots.txt").string();
  options.outDir = dir.string();
  options.screenshot = (dir / "last.png").string();
  options.screenshotAt = 30.0f;  // the script's quit comes first
  options.width = 320;
  options.height = 180;
  options.dataDir = (dir / "data").string();
  ASSERT_EQ(runDesktop(options), 0);
  for (const char* shot : {"early.png", "last.png"}) {
    SCOPED_TRACE(shot);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir / shot).string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 320);
    stbi_image_free(pixels);
  }
  // The options panel opened by the click darkens the menu behind it.
  EXPECT_NE(std::filesystem::file_size(dir / "early.png"),
            std::filesystem::file_size(dir / "last.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ape::test
