#pragma once
// PoliceLights: flashes a police vehicle's red and blue lights in a fixed twelve-step
// pattern with a siren while active.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

namespace ape {

class PoliceLights : public Behaviour {
 public:
  bool activeLight = true;  // lights and siren on
  float time = 20.0f;       // flash steps per second
  Ref<AudioSource> policeAudioSource;
  std::vector<AudioClipRef> policeAudioClips;
  std::vector<Ref<Light>> RedLights;
  std::vector<Ref<Light>> BlueLights;
  float timer = 0.0f;
  int lightNum = 0;  // step of the pattern, 1 to 12 once running

  void Awake() override;
  void Update() override;

 private:
  AudioClipRef randomClip() const;
  void setLights(const std::vector<Ref<Light>>& lights, bool on);
};

}  // namespace ape
