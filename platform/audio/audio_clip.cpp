#include "platform/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ape {
namespace {

std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& path,
                                              std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "sound " + path.string() + " cannot be read (missing?)";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  auto clip = parseWav(bytes, path.string(), error);
  if (clip) clip->name = path.stem().string();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::parseWav(const std::vector<std::uint8_t>& b,
                                               const std::string& name, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "sound " + name + " is not a WAV file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    std::uint32_t size = u32(b.data() + at + 4);
    const std::uint8_t* body = b.data() + at + 8;
    std::size_t available = b.size() - (at + 8);
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      format = u16(body);
      channels = u16(body + 2);
      rate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      data = body;
      dataSize = std::min<std::size_t>(size, available);  // a truncated file keeps what is there
    }
    at += 8 + size + (size & 1);
  }
  if (format == 0 || data == nullptr) {
    error = "sound " + name + " has no format or no data chunk";
    return nullptr;
  }
  if (format != 1 || bits != 16) {
    error = "sound " + name + " is not 16-bit PCM (format " + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return nullptr;
  }
  if (channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
    error = "sound " + name + " has " + std::to_string(channels) + " channels at " +
            std::to_string(rate) + " Hz; mono or stereo at a common rate is needed";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels = channels;
  clip->sampleRate = rate;
  std::size_t count =
      dataSize / 2 / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    clip->samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  }
  clip->duration =
      static_cast<float>(count / static_cast<std::size_t>(channels)) / static_cast<float>(rate);
  return clip;
}

}  // namespace ape
