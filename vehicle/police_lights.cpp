/*
 * While active, a countdown advances a step number that selects the lit lamps, and the siren is
 * unmuted and restarted if it has stopped. While inactive, the lamps are off and the siren stays
 * muted.
 */
#include "vehicle/police_lights.h"

#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/store/random.h"

namespace ape {

AudioClipRef PoliceLights::randomClip() const {
  if (policeAudioClips.empty()) return nullptr;
  return policeAudioClips[static_cast<std::size_t>(
      Random::Range(0, static_cast<int>(policeAudioClips.size())))];
}

void PoliceLights::setLights(const std::vector<Ref<Light>>& lights, bool on) {
  for (const Ref<Light>& l : lights) {
    if (l) l->setEnabled(on);
  }
}

void PoliceLights::Awake() {
  if (policeAudioClips.empty() || !policeAudioSource) return;
  policeAudioSource->clip = randomClip();
  policeAudioSource->play();
}

void PoliceLights::Update() {
  AudioSource* siren = policeAudioSource.get();
  if (!activeLight) {
    // The mute flag also marks that this has run, so a new clip is drawn once per switch-off and
    // not every frame.
    if (siren != nullptr && !siren->mute) {
      if (AudioClipRef next = randomClip()) siren->clip = next;
      siren->mute = true;
    }
    setLights(RedLights, false);
    setLights(BlueLights, false);
    return;
  }
  // At 20 steps per second the timer runs from 1 to 0 in 0.05 seconds. A frame advances one step
  // at most, so long frames slow the pattern.
  timer = math::toward(timer, 0.0f, Time::deltaTime() * time);
  if (timer == 0.0f) {
    timer = 1.0f;
    lightNum = lightNum >= 12 ? 1 : lightNum + 1;
  }
  if (siren != nullptr) {
    siren->mute = false;
    if (!siren->isPlaying()) siren->play();
  }
  switch (lightNum) {
    case 1:
    case 3:
      setLights(RedLights, true);
      setLights(BlueLights, false);
      break;
    case 5:
    case 7:
      setLights(BlueLights, true);
      setLights(RedLights, false);
      break;
    // Steps 9 to 12 change nothing and rely on step 8 having switched both colours off.
    case 2:
    case 4:
    case 6:
    case 8:
      setLights(RedLights, false);
      setLights(BlueLights, false);
      break;
    default:
      break;  // 9 to 12: both stay off
  }
}

}  // namespace ape
