/*
 * Keeps pause and volume in the current runtime's state rather than in a listener, so they work
 * with none alive. Listeners enter and leave the runtime's live list through liveChanged, and
 * active() reads that list.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/core/live_list.h"
#include "platform/core/runtime.h"

namespace ape {
namespace {
AudioListenerState& state() {
  return Runtime::current().state<AudioListenerState>();
}
}  // namespace

bool AudioListener::pause() {
  return state().pause;
}
void AudioListener::setPause(bool paused) {
  state().pause = paused;
}
float AudioListener::volume() {
  return state().volume;
}
void AudioListener::setVolume(float v) {
  state().volume = std::clamp(v, 0.0f, 1.0f);
}

AudioListener* AudioListener::active() {
  AudioListener* first = nullptr;
  // The walk visits the whole list; the null test keeps the first.
  LiveList<AudioListener>::of(Runtime::current()).forEach([&](AudioListener& l) {
    if (first == nullptr) first = &l;
  });
  return first;
}

void AudioListener::liveChanged(Runtime& runtime, bool live) {
  LiveList<AudioListener>::track(runtime, *this, live);
}

}  // namespace ape
