#pragma once
// ParticleEmitter: a stream of particles (dust, skid smoke, nitro flames). The renderer
// draws `rate` particles per second of `startColor` while `emitting`; ParticleSimulation
// moves them once a frame.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class ParticleEmitter : public Behaviour {
 public:
  bool emitting = true;
  float rate = 10.0f;  // particles per second
  Color startColor = Color::white();

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
