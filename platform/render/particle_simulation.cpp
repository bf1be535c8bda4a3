/*
 * Keeps one stream of particles per live emitter and advances them all by the frame's delta time.
 * Each step first drops streams whose emitter is gone or no longer live, then for every live
 * emitter spawns its burst and its steady flow, moves the particles and removes the expired ones.
 */
#include "platform/render/particle_simulation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/render/particle_emitter.h"

namespace ape {

ParticleSimulation::~ParticleSimulation() {
  if (runtime_ != nullptr) runtime_->removeSubsystem(this);
}

ParticleSimulation& ParticleSimulation::of(Runtime& runtime) {
  auto& sim = runtime.state<ParticleSimulation>();
  // A null runtime_ marks the first use, so the simulation is registered only once however often
  // this is called.
  if (sim.runtime_ == nullptr) {
    sim.runtime_ = &runtime;
    runtime.addSubsystem(&sim);
  }
  return sim;
}

void ParticleSimulation::lateFrame() {
  step(runtime_ != nullptr ? runtime_->time().deltaTime : 0.0f);
}

void ParticleSimulation::step(float dt) {
  if (runtime_ == nullptr) return;
  std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
  LiveList<ParticleEmitter>& emitters = LiveList<ParticleEmitter>::of(*runtime_);
  std::erase_if(streams_, [&](const auto& entry) {
    const ParticleEmitter* e = entry.second.emitter.get();
    return e == nullptr || !emitters.contains(*e);
  });
  emitters.forEach([&](ParticleEmitter& e) {
    Stream& s = streams_[e.anchor().get()];
    s.emitter = &e;
    Vec3 at = e.transform().position();
    auto spawn = [&] {
      Vec3 jitter(spread(random_), 0, spread(random_));
      Vec3 velocity = e.startVelocity;
      velocity.x += spread(random_) * e.velocitySpread.x;
      // The up and down part is drawn only for emitters that ask for one, so a smoke
      // emitter's stream of random numbers stays what it was.
      if (e.velocitySpread.y != 0.0f) velocity.y += spread(random_) * e.velocitySpread.y;
      velocity.z += spread(random_) * e.velocitySpread.z;
      // The random part spans a third either way: a lifetime of 0.6 gives 0.4 to 0.8 seconds. The
      // floor keeps life above zero.
      float life = e.lifetime * (1.0f + spread(random_) * 2.0f / 3.0f);
      s.alive.push_back({at + jitter * 0.4f, velocity, 0.0f, std::max(life, 0.01f)});
    };
    // takeBurst() has already cleared the count, so whatever does not fit under the cap is
    // dropped.
    for (int n = e.takeBurst(); n > 0 && s.alive.size() < kMaxParticlesPerEmitter; --n)
      spawn();
    if (e.emitting && e.rate > 0) {
      // Fractions carry over between steps: 10 per second at 0.02 s adds 0.2, one particle every
      // fifth step.
      s.owed += e.rate * dt;
      while (s.owed >= 1.0f && s.alive.size() < kMaxParticlesPerEmitter) {
        s.owed -= 1.0f;
        spawn();
      }
      // While the stream is full the debt would keep growing and later spawn in a rush.
      s.owed = std::min(s.owed, 1.0f);
    }
    for (Particle& p : s.alive) {
      p.age += dt;
      p.velocity.y -= e.gravity * dt;
      p.position += p.velocity * dt;
    }
    std::erase_if(s.alive, [](const Particle& p) { return p.age >= p.life; });
  });
}

std::size_t ParticleSimulation::particleCount() const {
  std::size_t n = 0;
  forEachStream([&](const Stream& s) { n += s.alive.size(); });
  return n;
}

}  // namespace ape
