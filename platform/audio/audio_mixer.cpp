#include "platform/audio/audio_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace ape {
namespace {

// The game's +Z is forward; OpenAL looks down -Z.
void toAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

constexpr int kSilentRate = 8000;

}  // namespace

struct AudioMixer::Impl {
  Mode mode = Mode::Loopback;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool perSourceModel = false;
  bool recording = false;
  std::vector<std::int16_t> rendered;
  std::vector<std::int16_t> scratch;
  double owedSamples = 0;
  bool listenerPaused = false;

  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint id = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers;

  struct Voice {
    Ref<AudioSource> source;
    ALuint id = 0;
    unsigned seenRequests = 0;
    Vec3 lastPosition{0.0f};
    bool seen = false;
  };
  std::unordered_map<const Anchor*, Voice> voices;
  std::vector<ALuint> oneShots;

  bool openLoopback() {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || renderSamples == nullptr) return false;
    device = open(nullptr);
    if (device == nullptr) return false;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    context = alcCreateContext(device, attrs);
    mode = Mode::Loopback;
    return context != nullptr;
  }

  bool openDevice() {
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    context = alcCreateContext(device, nullptr);
    mode = Mode::Device;
    return context != nullptr;
  }

  void close() {
    alcMakeContextCurrent(context);
    for (auto& [key, v] : voices)
      alDeleteSources(1, &v.id);
    voices.clear();
    for (ALuint id : oneShots)
      alDeleteSources(1, &id);
    oneShots.clear();
    for (auto& [key, b] : buffers)
      alDeleteBuffers(1, &b.id);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
  }

  ALuint buffer(const AudioClipRef& clip) {
    Buffer& b = buffers[clip.get()];
    if (b.clip.lock() != clip) {
      if (b.id != 0) alDeleteBuffers(1, &b.id);
      b = {clip, 0};
    }
    if (b.id == 0) {
      alGenBuffers(1, &b.id);
      if (clip->samples.empty()) {
        // A clip without samples is silence of its length, so it still ends on time.
        std::vector<std::int16_t> silence(
            static_cast<std::size_t>(std::max(1.0f, clip->duration * kSilentRate)), 0);
        alBufferData(b.id, AL_FORMAT_MONO16, silence.data(),
                     static_cast<ALsizei>(silence.size() * 2), kSilentRate);
      } else {
        alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * 2),
                     clip->sampleRate);
      }
    }
    return b.id;
  }

  void applySettings(ALuint id, const AudioSource& s, float gainScale, const Vec3& velocity) {
    alSourcef(id, AL_GAIN, s.mute ? 0.0f : std::clamp(s.volume * gainScale, 0.0f, 1.0f));
    alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
    if (s.spatialBlend < 0.5f) {
      // Flat: pinned to the listener, so it is heard the same wherever the object is.
      alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(id, AL_POSITION, 0, 0, 0);
      alSource3f(id, AL_VELOCITY, 0, 0, 0);
      alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    } else {
      ALfloat p[3], v[3];
      toAl(s.transform().position(), p);
      toAl(velocity * s.dopplerLevel, v);
      alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcefv(id, AL_POSITION, p);
      alSourcefv(id, AL_VELOCITY, v);
      alSourcef(id, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
      alSourcef(id, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
      alSourcef(id, AL_ROLLOFF_FACTOR, 1.0f);
      if (perSourceModel) {
        alSourcei(id, AL_DISTANCE_MODEL,
                  s.rolloffMode == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                            : AL_INVERSE_DISTANCE_CLAMPED);
      }
    }
  }

  static ALint state(ALuint id) {
    ALint st = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &st);
    return st;
  }
};

AudioMixer::AudioMixer(Mode mode) : impl_(std::make_unique<Impl>()) {
  // OpenAL Soft reports every backend it fails to open; the game says it once itself.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  bool ok = false;
  if (mode == Mode::Device) {
    ok = impl_->openDevice();
    if (!ok) {
      impl_->close();
      Log::info("no sound device could be opened; the game runs silent");
    }
  }
  if (!ok) ok = impl_->openLoopback();
  if (!ok) {
    impl_->close();
    Log::error("audio: OpenAL could not open even its loopback device; sounds are skipped");
    return;
  }
  alcMakeContextCurrent(impl_->context);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  if (alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE) {
    alEnable(AL_SOURCE_DISTANCE_MODEL);
    impl_->perSourceModel = true;
  }
}

AudioMixer::~AudioMixer() {
  impl_->close();
}

AudioMixer::Mode AudioMixer::mode() const {
  return impl_->mode;
}
bool AudioMixer::working() const {
  return impl_->context != nullptr;
}

void AudioMixer::setRecording(bool on) {
  impl_->recording = on;
  if (!on) impl_->rendered.clear();
}

std::vector<std::int16_t> AudioMixer::takeRendered() {
  return std::move(impl_->rendered);
}

void AudioMixer::quit() {
  impl_->close();
}

void AudioMixer::lateFrame() {
  Impl& m = *impl_;
  if (m.context == nullptr) {
    // No audio at all: clips end at once so nothing waits forever on a sound.
    for (AudioSource* s : findObjectsOfType<AudioSource>()) {
      if (s->isPlaying() && !s->loop) s->finished();
      (void)s->takeOneShots();
    }
    return;
  }
  alcMakeContextCurrent(m.context);
  float dt = Time::unscaledDeltaTime();

  // The listener, and the global pause and volume switch.
  if (AudioListener* l = AudioListener::active()) {
    ALfloat p[3], f[3], u[3];
    toAl(l->transform().position(), p);
    toAl(l->transform().forward(), f);
    toAl(l->transform().up(), u);
    ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
  }
  bool paused = AudioListener::pause();
  alListenerf(AL_GAIN, AudioListener::volume());

  // Sources: settings, play and stop requests, one-shots.
  for (auto& [key, v] : m.voices)
    v.seen = false;
  for (AudioSource* s : findObjectsOfType<AudioSource>()) {
    if (!s->isActiveAndEnabled()) continue;
    Impl::Voice& v = m.voices[s->anchor().get()];
    if (v.id == 0) {
      alGenSources(1, &v.id);
      v.source = s;
      v.lastPosition = s->transform().position();
    }
    v.seen = true;
    Vec3 pos = s->transform().position();
    Vec3 velocity = dt > 0 ? (pos - v.lastPosition) / dt : Vec3(0.0f);
    v.lastPosition = pos;
    m.applySettings(v.id, *s, 1.0f, velocity);
    alSourcei(v.id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
    if (s->playRequests() != v.seenRequests) {
      v.seenRequests = s->playRequests();
      alSourceStop(v.id);
      if (s->isPlaying() && s->clip) {
        alSourcei(v.id, AL_BUFFER, static_cast<ALint>(m.buffer(s->clip)));
        alSourcePlay(v.id);
        if (paused) alSourcePause(v.id);
      }
    } else if (!s->isPlaying() && Impl::state(v.id) != AL_STOPPED) {
      alSourceStop(v.id);
    }
    for (const AudioSource::OneShot& shot : s->takeOneShots()) {
      ALuint id = 0;
      alGenSources(1, &id);
      m.applySettings(id, *s, shot.volumeScale, velocity);
      alSourcei(id, AL_BUFFER, static_cast<ALint>(m.buffer(shot.clip)));
      alSourcePlay(id);
      if (paused) alSourcePause(id);
      m.oneShots.push_back(id);
    }
  }
  // Sources gone, disabled or on inactive objects fall silent.
  for (auto it = m.voices.begin(); it != m.voices.end();) {
    if (!it->second.seen) {
      alDeleteSources(1, &it->second.id);
      it = m.voices.erase(it);
    } else {
      ++it;
    }
  }

  // The global pause holds every sound where it is.
  if (paused != m.listenerPaused) {
    auto each = [&](ALuint id) {
      ALint st = Impl::state(id);
      if (paused && st == AL_PLAYING) alSourcePause(id);
      if (!paused && st == AL_PAUSED) alSourcePlay(id);
    };
    for (auto& [key, v] : m.voices)
      each(v.id);
    for (ALuint id : m.oneShots)
      each(id);
    m.listenerPaused = paused;
  }

  // One frame of sound on the loopback device.
  if (m.mode == Mode::Loopback && m.renderSamples != nullptr) {
    m.owedSamples += static_cast<double>(dt) * kLoopbackRate;
    auto frames = static_cast<ALCsizei>(m.owedSamples);
    m.owedSamples -= frames;
    if (frames > 0) {
      m.scratch.resize(static_cast<std::size_t>(frames) * 2);
      m.renderSamples(m.device, m.scratch.data(), frames);
      if (m.recording) m.rendered.insert(m.rendered.end(), m.scratch.begin(), m.scratch.end());
    }
  }

  // Report the clips that ended.
  for (auto& [key, v] : m.voices) {
    AudioSource* s = v.source.get();
    if (s != nullptr && s->isPlaying() && Impl::state(v.id) == AL_STOPPED) s->finished();
  }
  std::erase_if(m.oneShots, [](ALuint id) {
    if (Impl::state(id) != AL_STOPPED) return false;
    alDeleteSources(1, &id);
    return true;
  });
  for (auto it = m.buffers.begin(); it != m.buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = m.buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ape
