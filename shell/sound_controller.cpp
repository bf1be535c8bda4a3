/*
 * Plays clips through one audio source in two ways. The effect path lays a one-shot over whatever
 * the source is playing, while the music path replaces the source's clip and starts it. Each path
 * checks its own saved switch first, so a muted request returns before touching the source. The
 * public methods only pair a clip or a list with a path and a loopOff choice.
 */
#include "shell/sound_controller.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/random.h"
#include "shell/constants.h"

namespace ape {

void SoundController::Awake() {
  if (objCreated) {
    destroy(&gameObject());
  } else {
    dontDestroyOnLoad(&gameObject());
    objCreated = true;
  }
  // Every scene that carries a controller clears a global pause left by the last one.
  AudioListener::setPause(false);
  AudioListener::setVolume(1.0f);
}

// Looked up on each call; the result may be null, so callers check it before use.
AudioSource* SoundController::source() {
  return getComponent<AudioSource>();
}

void SoundController::effect(const AudioClipRef& clip, bool loopOff) {
  if (!Constants::isSoundOn()) return;
  AudioSource* s = source();
  if (s == nullptr) return;
  s->playOneShot(clip, 1.0f);
  // Once off, the music on the shared source ends with its clip instead of repeating.
  if (loopOff) s->loop = false;
}

void SoundController::randomEffect(const std::vector<AudioClipRef>& list, const char* listName,
                                   bool loopOff) {
  // This check comes before the sound switch is read, so an empty list is reported even while
  // sound is off.
  if (list.empty()) {
    // A scene error: there is nothing to pick from. Report it once per list.
    if (std::find(warnedLists_.begin(), warnedLists_.end(), listName) == warnedLists_.end()) {
      Log::warn("SoundController: ", listName, " is empty; the sound is skipped");
      warnedLists_.emplace_back(listName);
    }
    return;
  }
  // The early return above is needed here: with size 0 there would be no valid index to pick.
  const AudioClipRef& clip =
      list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
  effect(clip, loopOff);
}

void SoundController::music(const AudioClipRef& clip, bool loopOff) {
  if (!Constants::isMusicOn()) return;
  AudioSource* s = source();
  if (s == nullptr) return;
  s->clip = clip;
  s->play();
  if (loopOff) s->loop = false;
}

void SoundController::ButtonSoundPlay() {
  effect(btn_sound_clip, false);
}
void SoundController::GreenRingSoundPlay() {
  effect(greenRing, false);
}
void SoundController::StarsSoundPlay() {
  effect(starsCollect, false);
}
void SoundController::GreetingSound() {
  randomEffect(GreetingSoundsList, "GreetingSoundsList", false);
}
void SoundController::CarCrashSoundPlay() {
  effect(carCrash, true);
}
void SoundController::CrashSound() {
  randomEffect(CrashSoundsList, "CrashSoundsList", true);
}
void SoundController::TrafficSound() {
  randomEffect(TrafficSoundsList, "TrafficSoundsList", true);
}
void SoundController::DialogSound() {
  randomEffect(DialogSoundsList, "DialogSoundsList", true);
}

void SoundController::MenuMusicPlay() {
  music(menu_music_clip, false);
}
void SoundController::IngameMusicPlay() {
  music(ingame_music_clip, false);
}
void SoundController::LevelCompleteSound() {
  music(level_complete, true);
}
void SoundController::GameOverSound() {
  music(game_over, true);
}

// Reads the saved switch afresh, so a caller that changes it must store the new value first.
void SoundController::StopMusicCheck() {
  if (Constants::isMusicOn()) {
    MenuMusicPlay();
  } else if (AudioSource* s = source()) {
    s->stop();
  }
}

}  // namespace ape
