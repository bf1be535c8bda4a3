/*
 * Copies 16-bit samples from a file into a caller's buffer, one contiguous piece per pass. Seeking
 * only sets next_; each piece computes its file offset from it. After a failed open or read, ok_
 * stays false and reads return 0.
 */
#include "platform/audio/audio_stream_reader.h"

#include <algorithm>

namespace ape {

AudioStreamReader::AudioStreamReader(const AudioClip& clip) {
  // Leaving ok_ false for zero frames matters: a looping read would otherwise spin forever, taking
  // nothing each pass.
  if (!clip.stream || clip.stream->frames == 0) return;
  file_.open(clip.stream->file, std::ios::binary);
  dataOffset_ = clip.stream->dataOffset;
  frames_ = clip.stream->frames;
  channels_ = std::max(1, clip.channels);
  ok_ = file_.is_open();
}

void AudioStreamReader::seek(std::size_t frame) {
  next_ = frames_ > 0 ? frame % frames_ : 0;
}

std::size_t AudioStreamReader::read(std::vector<std::int16_t>& out, std::size_t frames, bool loop) {
  auto perFrame = static_cast<std::size_t>(channels_);
  out.resize(frames * perFrame);
  std::size_t done = 0;
  while (ok_ && done < frames) {
    if (next_ >= frames_) {
      if (!loop) break;
      next_ = 0;
    }
    // Stops at the clip's end: with 10 frames, next_ at 8 and 5 wanted, looping takes 2, then 3
    // from the start.
    std::size_t take = std::min(frames - done, frames_ - next_);
    bytes_.resize(take * perFrame * 2);
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(dataOffset_ + next_ * perFrame * 2));
    file_.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!file_) {
      ok_ = false;  // the file was cut or went away: silence from here
      break;
    }
    // WAV samples are little-endian whatever the machine.
    std::int16_t* to = out.data() + done * perFrame;
    for (std::size_t i = 0; i < take * perFrame; ++i) {
      to[i] = static_cast<std::int16_t>(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    }
    done += take;
    next_ += take;
  }
  out.resize(done * perFrame);
  return done;
}

}  // namespace ape
