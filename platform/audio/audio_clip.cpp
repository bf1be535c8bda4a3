#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/regular_file.h"

namespace ape {
namespace {

// The game's longest clip, the menu music, is about 2.5 MB; this is three minutes of stereo
// at 48 kHz with room to spare.
constexpr std::uintmax_t kMaxWavBytes = 64u << 20;

// Builds the value from little-endian bytes, whatever the host's byte order or the pointer's
// alignment. The caller guarantees four readable bytes.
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
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, the second catches them.
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return id;
}

// Where a WAV file's samples lie and what they are.
struct WavLayout {
  int channels = 0;
  int rate = 0;
  std::uint64_t dataAt = 0;   // byte offset of the samples
  std::size_t dataBytes = 0;  // bytes of samples present (a cut chunk keeps what is there)
};

// Walks the chunks of a file of `end` bytes of which the first `have` are in `b`. Sets
// `needMore` (and returns nothing) when a chunk header or the format lies past `have`.
std::optional<WavLayout> layoutOf(const std::uint8_t* b, std::uint64_t have, std::uint64_t end,
                                  const std::string& name, std::string& error, bool& needMore) {
  needMore = false;
  if (have < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "sound " + name + " is not a WAV file";
    return std::nullopt;
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  bool haveData = false;
  WavLayout out;
  // Offsets and sizes are 64-bit, so a chunk size near 4 GiB cannot wrap the walk. The walk
  // stops at a chunk that runs past the end of the file: a cut data chunk keeps the samples
  // that are there, and anything else that does not fit is reported if the file is then
  // missing its format or its data.
  std::string cut;
  for (std::uint64_t at = 12; at + 8 <= end;) {
    if (at + 8 > have) {
      needMore = true;
      return std::nullopt;
    }
    std::string id(reinterpret_cast<const char*>(b + at), 4);
    std::uint64_t size = u32(b + at + 4);
    std::uint64_t available = end - (at + 8);
    if (id == "data") {
      haveData = true;
      out.dataAt = at + 8;
      out.dataBytes = static_cast<std::size_t>(std::min(size, available));
    } else if (size > available) {
      cut = "sound " + name + " is damaged: its \"" + printable(id) + "\" chunk at byte " +
            std::to_string(at) + " declares " + std::to_string(size) + " bytes but only " +
            std::to_string(available) + " follow";
    } else if (id == "fmt ") {
      if (size < 16) {
        error = "sound " + name + " has a format chunk of " + std::to_string(size) +
                " bytes; at least 16 are needed";
        return std::nullopt;
      }
      if (at + 8 + 16 > have) {
        needMore = true;
        return std::nullopt;
      }
      const std::uint8_t* body = b + at + 8;
      format = u16(body);
      channels = u16(body + 2);
      rate = static_cast<int>(std::min<std::uint32_t>(u32(body + 4), 0x7fffffff));
      bits = u16(body + 14);
    }
    std::uint64_t step = 8 + size + (size & 1);
    if (size > available || step < 8) break;
    at += step;
  }
  if (format == 0 || !haveData) {
    error = !cut.empty() ? cut : "sound " + name + " has no format or no data chunk";
    return std::nullopt;
  }
  if (format != 1 || bits != 16) {
    error = "sound " + name + " is not 16-bit PCM (format " + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return std::nullopt;
  }
  if (channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
    error = "sound " + name + " has " + std::to_string(channels) + " channels at " +
            std::to_string(rate) + " Hz; mono or stereo at a common rate is needed";
    return std::nullopt;
  }
  out.channels = channels;
  out.rate = rate;
  return out;
}

// Whole sample frames in `bytes` of 16-bit samples.
std::size_t framesIn(std::size_t bytes, int channels) {
  return bytes / 2 / static_cast<std::size_t>(channels);
}

// The WAV layout is read from this much of the file's start before a clip is streamed.
constexpr std::size_t kHeaderBytes = 64 << 10;

}  // namespace

std::size_t AudioClip::frameCount() const {
  if (stream) return stream->frames;
  return samples.size() / static_cast<std::size_t>(std::max(1, channels));
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& path, std::string& error,
                                              float streamAboveSeconds) {
  if (auto fault = RegularFile::check(path, kMaxWavBytes)) {
    error = "sound " + path.string() + " " + fault->reason;
    return nullptr;
  }
  // A long clip is streamed: only its start is read here, for its layout.
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kHeaderBytes) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    bool needMore = false;
    std::string layoutError;
    auto layout =
        in ? layoutOf(head.data(), head.size(), size, path.string(), layoutError, needMore)
           : std::nullopt;
    if (layout) {
      std::size_t frames = framesIn(layout->dataBytes, layout->channels);
      float seconds = static_cast<float>(frames) / static_cast<float>(layout->rate);
      if (seconds > streamAboveSeconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = path.stem().string();
        clip->channels = layout->channels;
        clip->sampleRate = layout->rate;
        clip->duration = seconds;
        clip->stream = Stream{path, layout->dataAt, frames};
        return clip;
      }
    } else if (!needMore && !layoutError.empty()) {
      error = layoutError;
      return nullptr;
    }
  }
  std::string text;
  if (auto fault = RegularFile::read(path, kMaxWavBytes, text)) {
    error = "sound " + path.string() + " " + fault->reason;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  text = std::string();
  auto clip = parseWav(bytes, path.string(), error);
  if (clip) clip->name = path.stem().string();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::parseWav(const std::vector<std::uint8_t>& b,
                                               const std::string& name, std::string& error) {
  bool needMore = false;
  auto layout = layoutOf(b.data(), b.size(), b.size(), name, error, needMore);
  if (!layout) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels = layout->channels;
  clip->sampleRate = layout->rate;
  std::size_t frames = framesIn(layout->dataBytes, layout->channels);
  std::size_t count = frames * static_cast<std::size_t>(layout->channels);
  const std::uint8_t* data = b.data() + layout->dataAt;
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    clip->samples[i] = static_cast<std::int16_t>(u16(data + 2 * i));
  }
  clip->duration = static_cast<float>(frames) / static_cast<float>(layout->rate);
  return clip;
}

}  // namespace ape
