#pragma once
// AudioSource: plays a clip at its object's position. The mixer reads these settings every
// frame; play, stop and playOneShot are requests it carries out at the end of the frame.
// Only live sources (enabled, on an active object) are mixed: they join the runtime's
// LiveList<AudioSource> on enable and leave it on disable or destroy.
// A spatialBlend of 0 plays flat (a 2D interface or music sound), 1 fully positional.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1.0f;  // 0 .. 1
  float pitch = 1.0f;   // playback speed factor
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float spatialBlend = 0.0f;   // 0 = flat stereo, 1 = fully positional
  float minDistance = 1.0f;    // metres: full volume inside this distance
  float maxDistance = 500.0f;  // metres: no further attenuation beyond
  float dopplerLevel = 1.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  // Starts the clip from its beginning; without a clip nothing plays.
  void play();
  void stop();
  // Plays `clip` once over whatever the source plays, with the source's settings.
  void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
  // True from play() until the clip ends (or stop()); a looping clip keeps playing.
  bool isPlaying() const { return playing_; }

  // Plays `clip` once at a world position from a temporary object.
  static void playClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume = 1.0f);

  void Awake() override;
  void OnDisable() override;

  // For the mixer.
  struct OneShot {
    AudioClipRef clip;
    float volumeScale = 1.0f;
  };
  unsigned playRequests() const { return playRequests_; }
  std::vector<OneShot> takeOneShots() { return std::move(oneShots_); }
  void finished() { playing_ = false; }

 protected:
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  bool playing_ = false;
  unsigned playRequests_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace ape
