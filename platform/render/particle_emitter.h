#pragma once
// ParticleEmitter: a stream of particles (dust, skid smoke, nitro flames, sparks). The
// renderer draws `rate` particles per second of `startColor` while `emitting`, and any
// burst asked for with emit(); ParticleSimulation moves them once a frame. The defaults
// are a puff of smoke: particles rise slowly, grow and fade.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class ParticleEmitter : public Behaviour {
 public:
  bool emitting = true;
  float rate = 10.0f;  // particles per second
  Color startColor = Color::white();
  // How one particle starts and ages. Its velocity is `startVelocity` (world space, m/s)
  // plus a random part of up to half of `velocitySpread` on each axis; gravity pulls it
  // down at `gravity` m/s^2. It lives `lifetime` seconds, give or take a third, and its
  // size (metres across) goes from `startSize` to `endSize` over that life.
  Vec3 startVelocity{0.0f, 1.2f, 0.0f};
  Vec3 velocitySpread{1.0f, 0.0f, 1.0f};
  float gravity = 0.0f;
  float lifetime = 0.6f;
  float startSize = 0.3f;
  float endSize = 0.9f;

  // Spawns `count` particles at the emitter on the simulation's next step, whether or not
  // it is emitting (a burst: sparks of a crash).
  void emit(int count) { burst_ += count > 0 ? count : 0; }
  // The burst still to spawn; the simulation takes it.
  int takeBurst() {
    int n = burst_;
    burst_ = 0;
    return n;
  }

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  int burst_ = 0;
};

}  // namespace ape
