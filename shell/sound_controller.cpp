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

void SoundController::effect(const AudioClipRef& clip) {
  if (!Constants::isSoundOn()) return;
  AudioSource* s = source();
  if (s == nullptr) return;
  // The music on the shared source goes on looping: a crash, a horn or a dialogue line that
  // switched its loop off left the rest of the run silent once the clip ended.
  s->playOneShot(clip, 1.0f);
}

void SoundController::randomEffect(const std::vector<AudioClipRef>& list, const char* listName) {
  if (list.empty()) {
    // A scene error: there is nothing to pick from. Report it once per list.
    if (std::find(warnedLists_.begin(), warnedLists_.end(), listName) == warnedLists_.end()) {
      Log::warn("SoundController: ", listName, " is empty; the sound is skipped");
      warnedLists_.emplace_back(listName);
    }
    return;
  }
  const AudioClipRef& clip =
      list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
  effect(clip);
}

void SoundController::music(const AudioClipRef& clip, bool loop) {
  if (!Constants::isMusicOn()) return;
  AudioSource* s = source();
  if (s == nullptr) return;
  s->clip = clip;
  s->loop = loop;
  s->play();
}

void SoundController::ButtonSoundPlay() {
  effect(btn_sound_clip);
}
void SoundController::GreenRingSoundPlay() {
  effect(greenRing);
}
void SoundController::StarsSoundPlay() {
  effect(starsCollect);
}
void SoundController::GreetingSound() {
  randomEffect(GreetingSoundsList, "GreetingSoundsList");
}
void SoundController::CarCrashSoundPlay() {
  effect(carCrash);
}
void SoundController::CrashSound() {
  randomEffect(CrashSoundsList, "CrashSoundsList");
}
void SoundController::TrafficSound() {
  randomEffect(TrafficSoundsList, "TrafficSoundsList");
}
void SoundController::DialogSound() {
  randomEffect(DialogSoundsList, "DialogSoundsList");
}

void SoundController::MenuMusicPlay() {
  music(menu_music_clip, true);
}
void SoundController::IngameMusicPlay() {
  music(ingame_music_clip, true);
}
void SoundController::LevelCompleteSound() {
  music(level_complete, false);
}
void SoundController::GameOverSound() {
  music(game_over, false);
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
