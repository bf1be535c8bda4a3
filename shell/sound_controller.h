#pragma once
// SoundController: plays all music and interface sounds through one audio source on its
// object. The first controller lives for the whole run; later ones remove themselves.
// Effects play only while sound is on, over the music and without changing it; music (which
// loops) and the end-of-level jingles (which play once) only while music is on.

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class SoundController : public Behaviour {
 public:
  // A controller has already claimed the run.
  static inline bool objCreated = false;

  AudioClipRef menu_music_clip;
  AudioClipRef ingame_music_clip;
  AudioClipRef btn_sound_clip;
  AudioClipRef level_complete;
  AudioClipRef game_over;
  AudioClipRef greenRing;
  AudioClipRef carCrash;
  AudioClipRef starsCollect;
  std::vector<AudioClipRef> GreetingSoundsList;
  std::vector<AudioClipRef> CrashSoundsList;
  std::vector<AudioClipRef> TrafficSoundsList;
  std::vector<AudioClipRef> DialogSoundsList;

  void Awake() override;

  // Effects, over whatever plays.
  void ButtonSoundPlay();
  void GreenRingSoundPlay();
  void StarsSoundPlay();
  void GreetingSound();
  void CarCrashSoundPlay();
  void CrashSound();
  void TrafficSound();
  void DialogSound();
  // Music and jingles, replacing what plays.
  void MenuMusicPlay();
  void IngameMusicPlay();
  void LevelCompleteSound();
  void GameOverSound();
  // Menu music when music is on, else silence.
  void StopMusicCheck();

 private:
  AudioSource* source();
  void effect(const AudioClipRef& clip);
  void randomEffect(const std::vector<AudioClipRef>& list, const char* listName);
  // `loop`: music repeats, a jingle plays once.
  void music(const AudioClipRef& clip, bool loop);
  std::vector<std::string> warnedLists_;
};

}  // namespace ape
