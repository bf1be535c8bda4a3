/*
 * Tracks the emitter in the live list and, on going live, ensures its runtime has a simulation.
 */
#include "platform/render/particle_emitter.h"

#include "platform/core/live_list.h"
#include "platform/render/particle_simulation.h"

namespace ape {

void ParticleEmitter::liveChanged(Runtime& runtime, bool live) {
  LiveList<ParticleEmitter>::track(runtime, *this, live);
  if (live) ParticleSimulation::of(runtime);
}

}  // namespace ape
