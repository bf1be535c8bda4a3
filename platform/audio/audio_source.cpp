/*
 * Records what a source should play as plain state: a playing flag, a count of play requests and a
 * queue of one-shots, all read by the mixer through the header's accessors.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"

namespace ape {

void AudioSource::play() {
  playing_ = clip != nullptr;
  // A count, unlike the flag, also changes when play() is called on a source already playing.
  if (playing_) ++playRequests_;
}

void AudioSource::stop() {
  playing_ = false;
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
  if (c) oneShots_.push_back({c, volumeScale});
}

void AudioSource::playClipAtPoint(const AudioClipRef& c, const Vec3& position, float volume) {
  if (!c) return;
  GameObject* o = GameObject::create("One shot audio");
  o->transform().setPosition(position);
  auto& source = o->addComponent<AudioSource>();
  source.clip = c;
  source.volume = volume;
  source.spatialBlend = 1.0f;
  source.play();
  // A 2 s clip keeps its object for 2.1 s.
  destroy(o, c->duration + 0.1f);
}

void AudioSource::Awake() {
  if (playOnAwake) play();
}

void AudioSource::OnDisable() {
  playing_ = false;
}

void AudioSource::liveChanged(Runtime& runtime, bool live) {
  LiveList<AudioSource>::track(runtime, *this, live);
}

}  // namespace ape
