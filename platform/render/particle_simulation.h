#pragma once
// ParticleSimulation: spawns, moves and ages the particles of every live emitter once a
// frame (in the runtime's lateFrame step), with or without a window, so headless runs and
// tests see the same particles the renderer draws. It joins the runtime by itself when the
// first emitter becomes live.

#include <cstddef>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subsystem.h"

namespace ape {

class ParticleEmitter;
class Runtime;
struct Anchor;

class ParticleSimulation : public Subsystem {
 public:
  static constexpr std::size_t kMaxParticlesPerEmitter = 256;

  struct Particle {
    Vec3 position{0.0f}, velocity{0.0f};
    float age = 0, life = 1;  // seconds
  };
  // The particles of one emitter.
  struct Stream {
    Ref<ParticleEmitter> emitter;
    std::vector<Particle> alive;
    float owed = 0;  // particles due but not yet spawned
  };

  ParticleSimulation() = default;
  ~ParticleSimulation() override;
  ParticleSimulation(const ParticleSimulation&) = delete;
  ParticleSimulation& operator=(const ParticleSimulation&) = delete;

  // The simulation of `runtime`, added to its subsystems on first use.
  static ParticleSimulation& of(Runtime& runtime);

  void lateFrame() override;
  // One step of `dt` seconds: emitters that are no longer live lose their particles.
  void step(float dt);

  template <class Fn>
  void forEachStream(Fn&& fn) const {
    for (const auto& [key, stream] : streams_)
      if (stream.emitter) fn(stream);
  }
  std::size_t particleCount() const;

 private:
  Runtime* runtime_ = nullptr;
  std::unordered_map<const Anchor*, Stream> streams_;
  std::minstd_rand random_{12345};
};

}  // namespace ape
