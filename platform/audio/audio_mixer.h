#pragma once
// AudioMixer: plays the current runtime's audio sources on OpenAL Soft. Each frame it takes
// the sources' settings and requests, moves the listener to the active AudioListener, and
// marks sources whose clips have ended as no longer playing.
//
// On the loopback device it renders exactly one frame's worth of samples per frame into
// memory instead of a sound card, so headless runs and tests are deterministic. The desktop
// opens the real device and falls back to loopback (one log line) when none opens.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/subsystem.h"

namespace ape {

class AudioMixer : public Subsystem {
 public:
  enum class Mode { Device, Loopback };
  static constexpr int kLoopbackRate = 44100;

  explicit AudioMixer(Mode mode);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  Mode mode() const;
  bool working() const;  // false when not even the loopback device could be opened

  void lateFrame() override;
  void quit() override;

  // Loopback only: keep every rendered sample (interleaved stereo, left first) for
  // inspection; takeRendered() hands them over and starts afresh.
  void setRecording(bool on);
  std::vector<std::int16_t> takeRendered();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ape
