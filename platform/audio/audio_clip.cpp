#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cstring>

#include "platform/core/regular_file.h"

namespace ape {
namespace {

// The game's longest clip, the menu music, is about 350 KB; this is three minutes of stereo
// at 48 kHz with room to spare.
constexpr std::uintmax_t kMaxWavBytes = 64u << 20;

std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// A chunk id as text for an error message: bytes outside printable ASCII become '?'.
std::string printable(std::string id) {
  for (char& c : id) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return id;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& path,
                                              std::string& error) {
  std::string text;
  if (auto fault = RegularFile::read(path, kMaxWavBytes, text)) {
    error = "sound " + path.string() + " " + fault->reason;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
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
  // Offsets and sizes are 64-bit, so a chunk size near 4 GiB cannot wrap the walk. The walk
  // stops at a chunk that runs past the end of the file: a cut data chunk keeps the samples
  // that are there, and anything else that does not fit is reported if the file is then
  // missing its format or its data.
  std::string cut;
  const std::uint64_t end = b.size();
  for (std::uint64_t at = 12; at + 8 <= end;) {
    std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
    std::uint64_t size = u32(b.data() + at + 4);
    const std::uint8_t* body = b.data() + at + 8;
    std::uint64_t available = end - (at + 8);
    if (id == "data") {
      data = body;
      dataSize = static_cast<std::size_t>(std::min(size, available));
    } else if (size > available) {
      cut = "sound " + name + " is damaged: its \"" + printable(id) + "\" chunk at byte " +
            std::to_string(at) + " declares " + std::to_string(size) + " bytes but only " +
            std::to_string(available) + " follow";
    } else if (id == "fmt ") {
      if (size < 16) {
        error = "sound " + name + " has a format chunk of " + std::to_string(size) +
                " bytes; at least 16 are needed";
        return nullptr;
      }
      format = u16(body);
      channels = u16(body + 2);
      rate = static_cast<int>(std::min<std::uint32_t>(u32(body + 4), 0x7fffffff));
      bits = u16(body + 14);
    }
    std::uint64_t step = 8 + size + (size & 1);
    if (size > available || step < 8) break;
    at += step;
  }
  if (format == 0 || data == nullptr) {
    error = !cut.empty() ? cut : "sound " + name + " has no format or no data chunk";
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
