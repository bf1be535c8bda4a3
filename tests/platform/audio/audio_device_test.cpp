// Opening the real sound device. On a machine without a sound card (as on most build
// machines) OpenAL Soft's ALSA backend fails, and ALSA's messages about it belong in the
// log's debug lines, not on stderr ahead of the game's own one-line notice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"

namespace ape::test {
namespace {

TEST(AudioDeviceTest, SoundBackendMessagesGoToTheDebugLogNotToStderr) {
  std::vector<std::string> lines;
  Log::Sink previous = Log::setSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  LogLevel level = Log::minimumLevel();
  Log::setMinimumLevel(LogLevel::Debug);
  testing::internal::CaptureStderr();
  { AudioMixer mixer(AudioMixer::Mode::Device); }
  std::string stderrText = testing::internal::GetCapturedStderr();
  Log::setMinimumLevel(level);
  Log::setSink(previous);

  EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
  // Without a device the game says so once, through its log.
  bool silent = false;
  for (const std::string& line : lines)
    silent = silent || line.find("no sound device") != std::string::npos;
  if (silent) {
    EXPECT_EQ(stderrText, "");
  }
}

}  // namespace
}  // namespace ape::test
