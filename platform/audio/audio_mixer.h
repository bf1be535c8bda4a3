#pragma once
// AudioMixer: plays the current runtime's audio sources on OpenAL Soft. Each frame it takes
// the live sources' settings and requests, moves the listener to the active AudioListener,
// and marks sources whose clips have ended as no longer playing.
//
// Timing is the mixer's own: every voice keeps its place in its clip, advanced by the
// frame's unscaled time times its pitch, held while the listener is paused, wrapped when it
// loops. So when a clip ends does not depend on whether sound is produced, and it is the
// same on a sound card, on the loopback device and with no OpenAL at all.
//
// Sound is produced on the real device (the desktop), or on the loopback device only while
// something asks for the samples (setRecording, used by the tests that listen to the output).
// Otherwise headless runs make no OpenAL calls at all and only advance the voices by time;
// the loopback device's context (OpenAL's mixing state, several MB) is made only once
// samples are first asked for.
// The desktop opens the real device and falls back to loopback (one log line) when none opens.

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

  // Loopback only: render exactly one frame's samples each frame and keep every one
  // (interleaved stereo, left first) for inspection; takeRendered() hands them over and
  // starts afresh. Off (the default), nothing is rendered.
  void setRecording(bool on);
  std::vector<std::int16_t> takeRendered();

  // Voices whose clip is playing (or held by the listener's pause); for tests and stats.
  int playingVoices() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ape
