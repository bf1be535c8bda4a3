#include "platform/audio/audio_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/audio/alsa_messages.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_stream_reader.h"
#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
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

// Sample frames of the buffer that stands for a clip without samples.
std::size_t silentFrames(const AudioClip& clip) {
  return static_cast<std::size_t>(std::max(1.0f, clip.duration * kSilentRate));
}

// How long a clip plays at pitch 1, exactly as long as the samples OpenAL is given.
double lengthOf(const AudioClip& clip) {
  std::size_t frames = clip.frameCount();
  if (frames == 0) return static_cast<double>(silentFrames(clip)) / kSilentRate;
  return static_cast<double>(frames) / std::max(1, clip.sampleRate);
}

ALenum formatOf(const AudioClip& clip) {
  return clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// A streamed clip plays from a queue of this many buffers of kStreamSeconds each, refilled
// every frame: two seconds queued ride out a long frame (a scene load) without a gap.
constexpr int kStreamBuffers = 4;
constexpr double kStreamSeconds = 0.5;

float pitchOf(const AudioSource& s) {
  return std::clamp(s.pitch, 0.01f, 4.0f);
}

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
  bool listenerPaused = false;  // the pause OpenAL's voices were last set to
  bool wasSounding = false;

  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint id = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers;

  // One live source. The clock (clip, position, playing) is the mixer's; `id` is the
  // OpenAL source that makes it heard, present only while sound is produced.
  struct Voice {
    Ref<AudioSource> source;
    unsigned seenRequests = 0;
    bool seen = false;
    bool playing = false;
    AudioClipRef clip;
    double position = 0;  // seconds into the clip at pitch 1
    double length = 0;
    ALuint id = 0;
    Vec3 lastPosition{0.0f};
    // A streamed clip's reader and queue, while it is heard.
    struct Stream {
      std::unique_ptr<AudioStreamReader> reader;
      ALuint buffers[kStreamBuffers] = {};
      std::vector<std::int16_t> piece;
    };
    std::unique_ptr<Stream> stream;
  };
  std::unordered_map<const Anchor*, Voice> voices;
  std::vector<ALuint> oneShots;

  // --- devices ---------------------------------------------------------------------

  bool openLoopback() {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || renderSamples == nullptr) return false;
    device = open(nullptr);
    mode = Mode::Loopback;
    return device != nullptr;
  }

  // The loopback device's context, made the first time samples are asked for: OpenAL Soft
  // sets aside mixing state for every possible voice with it (about 8 MB), which a run that
  // never records does not need.
  bool loopbackContext() {
    if (context != nullptr) return true;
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
    if (context == nullptr) {
      Log::error("audio: the loopback device has no context; nothing is recorded");
      return false;
    }
    setUpContext();
    return true;
  }

  // The distance rules every source follows, set once on a new context.
  void setUpContext() {
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE) {
      alEnable(AL_SOURCE_DISTANCE_MODEL);
      perSourceModel = true;
    }
  }

  bool openDevice() {
    routeAlsaMessagesToLog();
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    context = alcCreateContext(device, nullptr);
    mode = Mode::Device;
    return context != nullptr;
  }

  void close() {
    if (context != nullptr) {
      alcMakeContextCurrent(context);
      releaseAl();
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    wasSounding = false;
  }

  // Frees every OpenAL source and buffer; the voices' clocks stay.
  void releaseAl() {
    for (auto& [key, v] : voices)
      releaseSource(v);
    for (ALuint id : oneShots)
      alDeleteSources(1, &id);
    oneShots.clear();
    for (auto& [key, b] : buffers)
      alDeleteBuffers(1, &b.id);
    buffers.clear();
  }

  // Sound is produced on a real device always, on the loopback device only when asked.
  bool sounding() const {
    return context != nullptr && (mode == Mode::Device || (recording && renderSamples));
  }

  // --- OpenAL side -----------------------------------------------------------------

  // Frees a voice's OpenAL source, then its stream's buffers (a queued buffer cannot go).
  static void releaseSource(Voice& v) {
    if (v.id != 0) alDeleteSources(1, &v.id);
    v.id = 0;
    if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers);
    v.stream.reset();
  }

  // Fills one buffer of a voice's stream; false at the end of a clip that does not loop.
  static bool fillPiece(Voice& v, ALuint buffer, bool loop) {
    const AudioClip& clip = *v.clip;
    auto frames = static_cast<std::size_t>(kStreamSeconds * std::max(1, clip.sampleRate));
    std::size_t got = v.stream->reader->read(v.stream->piece, frames, loop);
    if (got == 0) return false;
    alBufferData(buffer, formatOf(clip), v.stream->piece.data(),
                 static_cast<ALsizei>(v.stream->piece.size() * 2), clip.sampleRate);
    return true;
  }

  // Queues a streamed clip on a stopped source from where the voice's clock stands.
  static void queueStream(Voice& v, bool loop) {
    alSourcei(v.id, AL_BUFFER, 0);
    if (!v.stream) {
      v.stream = std::make_unique<Voice::Stream>();
      alGenBuffers(kStreamBuffers, v.stream->buffers);
    }
    v.stream->reader = std::make_unique<AudioStreamReader>(*v.clip);  // the clip may be new
    v.stream->reader->seek(
        static_cast<std::size_t>(v.position * static_cast<double>(v.clip->sampleRate)));
    for (ALuint b : v.stream->buffers) {
      if (!fillPiece(v, b, loop)) break;
      alSourceQueueBuffers(v.id, 1, &b);
    }
  }

  // Refills the buffers a streamed voice has played; a queue that ran dry during a long
  // frame is started again.
  static void refillStream(Voice& v, bool loop, bool paused) {
    ALint processed = 0;
    alGetSourcei(v.id, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
      ALuint b = 0;
      alSourceUnqueueBuffers(v.id, 1, &b);
      if (fillPiece(v, b, loop)) alSourceQueueBuffers(v.id, 1, &b);
    }
    ALint queued = 0;
    alGetSourcei(v.id, AL_BUFFERS_QUEUED, &queued);
    if (processed > 0 && queued > 0 && !paused && state(v.id) == AL_STOPPED) alSourcePlay(v.id);
  }

  ALuint buffer(const AudioClipRef& clip) {
    Buffer& b = buffers[clip.get()];
    if (b.clip.lock() != clip) {
      if (b.id != 0) alDeleteBuffers(1, &b.id);
      b = {clip, 0};
    }
    if (b.id == 0) {
      alGenBuffers(1, &b.id);
      if (clip->streamed()) {
        // A streamed clip played as a one-shot is read whole for it.
        AudioStreamReader reader(*clip);
        std::vector<std::int16_t> all;
        reader.read(all, clip->frameCount(), false);
        alBufferData(b.id, formatOf(*clip), all.data(), static_cast<ALsizei>(all.size() * 2),
                     clip->sampleRate);
      } else if (clip->samples.empty()) {
        // A clip without samples is silence of its length, so it still ends on time.
        std::vector<std::int16_t> silence(silentFrames(*clip), 0);
        alBufferData(b.id, AL_FORMAT_MONO16, silence.data(),
                     static_cast<ALsizei>(silence.size() * 2), kSilentRate);
      } else {
        alBufferData(b.id, formatOf(*clip), clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * 2), clip->sampleRate);
      }
    }
    return b.id;
  }

  void applySettings(ALuint id, const AudioSource& s, float gainScale, const Vec3& velocity) {
    alSourcef(id, AL_GAIN, s.mute ? 0.0f : std::clamp(s.volume * gainScale, 0.0f, 1.0f));
    alSourcef(id, AL_PITCH, pitchOf(s));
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

  // Starts a voice's OpenAL source where its clock stands.
  void startAl(Voice& v, bool paused, bool loop) {
    alSourceStop(v.id);
    if (v.clip->streamed()) {
      queueStream(v, loop);
    } else {
      alSourcei(v.id, AL_BUFFER, static_cast<ALint>(buffer(v.clip)));
      if (v.position > 0) alSourcef(v.id, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
    }
    alSourcePlay(v.id);
    if (paused) alSourcePause(v.id);
  }

  // --- the frame's steps -------------------------------------------------------------

  // The listener, and the global volume.
  void placeListener() {
    if (AudioListener* l = AudioListener::active()) {
      ALfloat p[3], f[3], u[3];
      toAl(l->transform().position(), p);
      toAl(l->transform().forward(), f);
      toAl(l->transform().up(), u);
      ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
      alListenerfv(AL_POSITION, p);
      alListenerfv(AL_ORIENTATION, orientation);
    }
    alListenerf(AL_GAIN, AudioListener::volume());
  }

  // Play and stop requests of one source, on its clock and (when heard) its OpenAL source.
  void takeRequests(Voice& v, AudioSource& s, bool paused) {
    if (s.playRequests() != v.seenRequests) {
      v.seenRequests = s.playRequests();
      v.playing = s.isPlaying() && s.clip;
      v.clip = v.playing ? s.clip : nullptr;
      v.position = 0;
      v.length = v.playing ? lengthOf(*v.clip) : 0;
      if (v.id != 0) {
        alSourceStop(v.id);
        if (v.playing) startAl(v, paused, s.loop);
      }
    } else if (v.playing && !s.isPlaying()) {
      v.playing = false;  // stopped, or disabled and enabled again
      if (v.id != 0) alSourceStop(v.id);
    }
  }

  // Settings, OpenAL source and one-shots of one source while sound is produced.
  void soundSource(Voice& v, AudioSource& s, float dt, bool paused) {
    Vec3 pos = s.transform().position();
    if (v.id == 0) {
      alGenSources(1, &v.id);
      v.lastPosition = pos;
      if (v.playing) startAl(v, paused, s.loop);  // sound came on while it was playing
    }
    Vec3 velocity = dt > 0 ? (pos - v.lastPosition) / dt : Vec3(0.0f);
    v.lastPosition = pos;
    applySettings(v.id, s, 1.0f, velocity);
    // A streamed clip loops in its reader: OpenAL would loop the queue's few buffers.
    bool streaming = v.playing && v.clip && v.clip->streamed();
    alSourcei(v.id, AL_LOOPING, s.loop && !streaming ? AL_TRUE : AL_FALSE);
    if (streaming && v.stream) refillStream(v, s.loop, paused);
    for (const AudioSource::OneShot& shot : s.takeOneShots()) {
      ALuint id = 0;
      alGenSources(1, &id);
      applySettings(id, s, shot.volumeScale, velocity);
      alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer(shot.clip)));
      alSourcePlay(id);
      if (paused) alSourcePause(id);
      oneShots.push_back(id);
    }
  }

  // Every live source: its voice, requests and, when heard, its sound. Sources that left
  // (disabled, on an inactive object, destroyed) lose their voice and fall silent.
  void collectSources(Runtime& runtime, float dt, bool paused, bool heard) {
    for (auto& [key, v] : voices)
      v.seen = false;
    LiveList<AudioSource>::of(runtime).forEach([&](AudioSource& s) {
      Voice& v = voices[s.anchor().get()];
      if (!v.source) v.source = &s;
      v.seen = true;
      takeRequests(v, s, paused);
      if (heard) {
        soundSource(v, s, dt, paused);
      } else {
        (void)s.takeOneShots();  // they change no state of the game
      }
    });
    for (auto it = voices.begin(); it != voices.end();) {
      if (!it->second.seen) {
        releaseSource(it->second);
        it = voices.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The global pause holds every sound where it is.
  void holdOrResume(bool paused) {
    if (paused == listenerPaused) return;
    auto each = [&](ALuint id) {
      ALint st = state(id);
      if (paused && st == AL_PLAYING) alSourcePause(id);
      if (!paused && st == AL_PAUSED) alSourcePlay(id);
    };
    for (auto& [key, v] : voices) {
      if (v.id != 0) each(v.id);
    }
    for (ALuint id : oneShots)
      each(id);
    listenerPaused = paused;
  }

  // One frame of sound on the loopback device, kept for whoever asked for it.
  void renderFrame(float dt) {
    if (mode != Mode::Loopback) return;
    owedSamples += static_cast<double>(dt) * kLoopbackRate;
    auto frames = static_cast<ALCsizei>(owedSamples);
    owedSamples -= frames;
    if (frames <= 0) return;
    scratch.resize(static_cast<std::size_t>(frames) * 2);
    renderSamples(device, scratch.data(), frames);
    rendered.insert(rendered.end(), scratch.begin(), scratch.end());
  }

  // Moves every playing voice on by the frame and reports the clips that ended. A clip
  // that ends is left to play out its last samples on OpenAL rather than cut.
  void advanceClocks(float dt, bool paused) {
    for (auto& [key, v] : voices) {
      AudioSource* s = v.source.get();
      if (!v.playing || s == nullptr) continue;
      if (!paused) v.position += static_cast<double>(dt) * pitchOf(*s);
      if (v.position < v.length) continue;
      if (s->loop && v.length > 0) {
        v.position = std::fmod(v.position, v.length);
      } else {
        v.playing = false;
        if (s->isPlaying()) s->finished();
      }
    }
  }

  // Finished one-shots, and buffers of clips nobody holds any more.
  void releaseSpent() {
    std::erase_if(oneShots, [](ALuint id) {
      if (state(id) != AL_STOPPED) return false;
      alDeleteSources(1, &id);
      return true;
    });
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

AudioMixer::AudioMixer(Mode mode) : impl_(std::make_unique<Impl>()) {
  // OpenAL Soft reports every backend it fails to open; the game says it once itself.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifdef __EMSCRIPTEN__
  // The web's OpenAL plays through Web Audio and has no loopback device. Under Node there
  // is no Web Audio: the run is silent on purpose, as a headless desktop run is never heard.
  if (EM_ASM_INT({
        return typeof AudioContext == 'undefined' && typeof webkitAudioContext == 'undefined';
      })) {
    Log::debug("audio: no Web Audio here; the game runs silent");
    return;
  }
#endif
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
  if (impl_->context != nullptr) impl_->setUpContext();
}

AudioMixer::~AudioMixer() {
  impl_->close();
}

AudioMixer::Mode AudioMixer::mode() const {
  return impl_->mode;
}
bool AudioMixer::working() const {
  return impl_->device != nullptr;
}

void AudioMixer::setRecording(bool on) {
  if (on && impl_->mode == Mode::Loopback && !impl_->loopbackContext()) on = false;
  impl_->recording = on;
  if (!on) impl_->rendered.clear();
}

std::vector<std::int16_t> AudioMixer::takeRendered() {
  return std::move(impl_->rendered);
}

int AudioMixer::playingVoices() const {
  int n = 0;
  for (const auto& [key, v] : impl_->voices)
    n += v.playing ? 1 : 0;
  return n;
}

void AudioMixer::quit() {
  impl_->close();
}

void AudioMixer::lateFrame() {
  Impl& m = *impl_;
  float dt = Time::unscaledDeltaTime();
  // The listener's pause, or the whole application covered (a full-screen advert).
  bool paused = AudioListener::pause() || Time::applicationPaused();
  bool heard = m.sounding();
  if (m.context != nullptr && (heard || m.wasSounding)) alcMakeContextCurrent(m.context);
  if (!heard && m.wasSounding) m.releaseAl();  // the samples are no longer asked for
  if (heard && !m.wasSounding) {
    m.owedSamples = 0;
    m.listenerPaused = false;  // sources are started afresh, then paused if need be
  }
  m.wasSounding = heard;

  if (heard) m.placeListener();
  m.collectSources(Runtime::current(), dt, paused, heard);
  if (heard) {
    m.holdOrResume(paused);
    m.renderFrame(dt);
  }
  m.advanceClocks(dt, paused);
  if (heard) m.releaseSpent();
}

}  // namespace ape
