#pragma once
// AudioStreamReader: reads a streamed clip's samples from its file a piece at a time, for
// the mixer to queue on a voice: a long clip costs a few small buffers instead of all of its
// samples, held twice (ours and OpenAL's).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace ape {

class AudioStreamReader {
 public:
  // Opens the clip's file; a clip that is not streamed, or a file gone since it was loaded,
  // gives a reader that reads nothing (ok() false).
  explicit AudioStreamReader(const AudioClip& clip);

  bool ok() const { return ok_; }
  // The next read starts at this sample frame (wrapped into the clip).
  void seek(std::size_t frame);
  // Up to `frames` sample frames into `out` (interleaved); with `loop` the clip's start
  // follows its end, so only a read error gives fewer. Returns the frames read.
  std::size_t read(std::vector<std::int16_t>& out, std::size_t frames, bool loop);

 private:
  std::ifstream file_;
  std::uint64_t dataOffset_ = 0;
  std::size_t frames_ = 0;
  int channels_ = 1;
  std::size_t next_ = 0;  // the frame the next read starts at
  bool ok_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace ape
