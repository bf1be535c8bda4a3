// The WAV reader: what it reads, and that hostile chunk sizes end the walk with a clear error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_stream_reader.h"
#include "tests/platform/audio/audio_fixture.h"
#include "tests/support/hostile_files.h"

namespace ape::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as WAV stores its numbers: 16 becomes 16, 0, 0, 0.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A chunk: id, declared size, then `body` as given (which may be shorter or longer).
Bytes chunk(const char* id, std::uint32_t declared, const Bytes& body) {
  // Copies exactly four characters without the terminator, so a short id needs padding, as in "fmt
  // ".
  Bytes b(id, id + 4);
  put32(b, declared);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// 16-bit PCM format, `channels` at 44.1 kHz.
Bytes fmtBody(std::uint16_t channels = 2) {
  // Low byte first: 0x44, 0xAC is 44100, and 0x10, 0xB1, 2, 0 is 176400 bytes a second, or 44100 *
  // 4. The 4 bytes per frame match the default two channels of 16 bits.
  return {1,  0, static_cast<std::uint8_t>(channels), 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0,
          16, 0};
}

Bytes wav(const std::vector<Bytes>& chunks) {
  // The RIFF size stays 0 and the files still read, so the walk does not depend on it. The first
  // chunk starts at byte 12.
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks)
    b.insert(b.end(), c.begin(), c.end());
  return b;
}

// Samples 1 to 4, two bytes each, which makes two stereo frames.
const Bytes kFourSamples = {1, 0, 2, 0, 3, 0, 4, 0};

TEST(WavTest, ReadsPcmAndExplainsWhatItCannotRead) {
  std::string error;
  Bytes two = wav({chunk("fmt ", 16, fmtBody()), chunk("data", 8, kFourSamples)});
  AudioClipRef clip = AudioClip::parseWav(two, "two.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{1, 2, 3, 4}));
  EXPECT_NEAR(clip->duration, 2.0f / 44100, 1e-7f);

  Bytes eightBit = two;
  // Byte 34 is the low byte of the bits per sample: 12 for the file header, 8 for the chunk header
  // and 14 into the format.
  eightBit[34] = 8;
  EXPECT_FALSE(AudioClip::parseWav(eightBit, "eight.wav", error));
  EXPECT_NE(error.find("16-bit"), std::string::npos) << error;
  EXPECT_FALSE(AudioClip::parseWav({'h', 'e', 'l', 'l', 'o'}, "text.wav", error));
  EXPECT_NE(error.find("not a WAV"), std::string::npos);
  EXPECT_FALSE(AudioClip::loadWav("/nonexistent/engine.wav", error));
  EXPECT_NE(error.find("/nonexistent/engine.wav"), std::string::npos);
}

// Each file must come back at once (a size that wrapped the walk used to spin for ever);
// a file it cannot read names what is wrong.
TEST(WavTest, HostileChunkSizesEndTheWalkWithAClearError) {
  struct Case {
    const char* what;
    Bytes file;
    std::size_t samples;  // read when `error` is empty
    const char* error;
  };
  const Bytes fmt = chunk("fmt ", 16, fmtBody());
  const Bytes data = chunk("data", 8, kFourSamples);
  // Always four bytes of body, whatever size is declared; only junk(4) is truthful.
  auto junk = [](std::uint32_t size) { return chunk("junk", size, {0, 0, 0, 0}); };
  // 0xFFFFFFF7 is odd, so its step is size + 8 header bytes + 1 pad byte, exactly 2^32, or 0 in 32
  // bits. The junk sits at byte 12 + 8 + 16 = 36. Seven data bytes hold one whole four-byte stereo
  // frame, hence 2 samples and not 3.
  const Case cases[] = {
      {"junk of 0xFFFFFFF7 (step wrapped to 0)", wav({fmt, junk(0xFFFFFFF7), data}), 0,
       "\"junk\" chunk at byte 36 declares 4294967287 bytes"},
      {"junk of 0xFFFFFFF8", wav({fmt, junk(0xFFFFFFF8), data}), 0, "declares 4294967288"},
      {"junk of 0xFFFFFFFF", wav({fmt, junk(0xFFFFFFFF), data}), 0, "declares 4294967295"},
      {"format of 0xFFFFFFF8", wav({chunk("fmt ", 0xFFFFFFF8, fmtBody()), data}), 0,
       "\"fmt \" chunk at byte 12 declares"},
      {"format cut short", wav({chunk("fmt ", 16, {1, 0, 2, 0, 0x44, 0xAC})}), 0, "only 6 follow"},
      {"format of 8 bytes", wav({chunk("fmt ", 8, {1, 0, 2, 0, 0x44, 0xAC, 0, 0}), data}), 0,
       "format chunk of 8 bytes"},
      {"odd chunk with its pad byte", wav({fmt, chunk("junk", 3, {9, 9, 9, 0}), data}), 4, ""},
      {"odd data chunk last, no pad byte", wav({fmt, chunk("data", 7, {1, 0, 2, 0, 3, 0, 4})}), 2,
       ""},
      {"data claiming 0xFFFFFFFF keeps what is there",
       wav({fmt, chunk("data", 0xFFFFFFFF, kFourSamples)}), 4, ""},
      {"an oversized chunk after the data is ignored",
       wav({fmt, data, chunk("LIST", 0xFFFFFFF8, {0, 0})}), 4, ""},
      {"a chunk header cut after its id", wav({fmt, data, Bytes{'j', 'u', 'n', 'k', 1}}), 4, ""},
      {"no data", wav({fmt, junk(4)}), 0, "no format or no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so a message left by an earlier file cannot satisfy the searches below.
    std::string error;
    AudioClipRef clip = AudioClip::parseWav(c.file, "hostile.wav", error);
    // An empty expected error marks a file that must be read.
    if (*c.error == '\0') {
      ASSERT_TRUE(clip) << error;
      EXPECT_EQ(clip->samples.size(), c.samples);
    } else {
      EXPECT_FALSE(clip);
      EXPECT_NE(error.find("hostile.wav"), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// A folder used to throw from the stream (aborting the game and --check-data), a pipe to
// block it and /dev/zero to read until memory ran out.
TEST(WavTest, ASoundThatIsNotAFileIsRefusedAtOnce) {
  const char* expected[] = {"is a folder", "is a pipe", "is a device", "larger than"};
  auto folder =
      std::filesystem::temp_directory_path() /
      ("apetruck-wav-hostile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::size_t i = 0;
  for (const HostileFile& h : hostileFiles()) {
    SCOPED_TRACE(h.what);
    auto file = folder / (std::to_string(i) + ".wav");
    h.make(file, std::uintmax_t{65} << 20);
    std::string error;
    EXPECT_FALSE(AudioClip::loadWav(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(expected[i++]), std::string::npos) << error;
  }
  std::filesystem::remove_all(folder);
}

// A clip longer than the streaming limit is read as its layout only; its reader gives the
// samples a whole read gives, from any frame, and wraps to the start when it loops.
TEST(WavTest, ALongClipStreamsTheSamplesAWholeReadGives) {
  ScratchFolder folder;
  AudioClipRef held = tone(5.0f, 22050);
  auto file = folder.path / "music.wav";
  writeWav(file, *held);
  std::string error;
  AudioClipRef whole = AudioClip::loadWav(file, error);
  ASSERT_TRUE(whole) << error;
  ASSERT_FALSE(whole->streamed()) << "5 s is under the default limit";
  AudioClipRef streamed = AudioClip::loadWav(file, error, 1.0f);
  ASSERT_TRUE(streamed) << error;
  ASSERT_TRUE(streamed->streamed());
  EXPECT_TRUE(streamed->samples.empty());
  EXPECT_EQ(streamed->name, "music");
  EXPECT_EQ(streamed->frameCount(), whole->frameCount());
  EXPECT_EQ(streamed->sampleRate, 22050);
  EXPECT_EQ(streamed->channels, 1);
  EXPECT_FLOAT_EQ(streamed->duration, whole->duration);

  AudioStreamReader reader(*streamed);
  ASSERT_TRUE(reader.ok());
  std::vector<std::int16_t> piece;
  const std::size_t n = whole->frameCount();
  struct Case {
    std::size_t from, frames;
    bool loop;
    std::size_t expected;
  };
  for (Case c : {Case{0, 1000, false, 1000}, Case{n - 300, 1000, false, 300},
                 Case{n - 300, 1000, true, 1000}, Case{n + 5, 10, true, 10}}) {
    SCOPED_TRACE(std::to_string(c.from) + (c.loop ? " looping" : ""));
    reader.seek(c.from);
    ASSERT_EQ(reader.read(piece, c.frames, c.loop), c.expected);
    for (std::size_t i = 0; i < c.expected; ++i)
      ASSERT_EQ(piece[i], whole->samples[(c.from + i) % n]) << "frame " << i;
  }
}

// The streamed path refuses what the whole read refuses, with the same words, and a file
// whose format comes after its long data is read whole.
TEST(WavTest, ALongClipIsCheckedAsAShortOneIs) {
  ScratchFolder folder;
  Bytes samples(400000, 0);
  Bytes eightBit = fmtBody(1);
  eightBit[14] = 8;
  struct Case {
    const char* what;
    Bytes file;
    bool loads;
    bool streams;
  };
  const Case cases[] = {
      {"8-bit", wav({chunk("fmt ", 16, eightBit), chunk("data", 400000, samples)}), false, false},
      {"format after the data",
       wav({chunk("data", 400000, samples), chunk("fmt ", 16, fmtBody(1))}), true, false},
      {"format first", wav({chunk("fmt ", 16, fmtBody(1)), chunk("data", 400000, samples)}), true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = folder.path / "long.wav";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()),
               static_cast<std::streamsize>(c.file.size()));
    std::string streamedError, wholeError;
    AudioClipRef clip = AudioClip::loadWav(file, streamedError, 1.0f);
    AudioClipRef whole = AudioClip::parseWav(c.file, file.string(), wholeError);
    EXPECT_EQ(static_cast<bool>(clip), c.loads) << streamedError;
    EXPECT_EQ(streamedError, wholeError);
    if (clip) {
      EXPECT_EQ(clip->streamed(), c.streams);
      EXPECT_EQ(clip->frameCount(), 200000u);
    }
  }
}

}  // namespace
}  // namespace ape::test
