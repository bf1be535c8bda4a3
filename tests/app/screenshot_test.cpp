// A screenshot of the sandbox, taken the way `--screenshot` takes it, shows a picture.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace
}  // namespace ape::test
