#pragma once
// VehicleDamage: dents the vehicle's body meshes around the point where it is hit, and
// plays its crash sound. Dents accumulate for the life of the vehicle. An impact at or
// above `effects.minImpact` is a crash: besides the dent and the sound (louder for a harder
// hit) it shakes the camera and throws sparks from the point of impact; a softer touch
// (a kerb, a bump on landing) does nothing.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/particle_emitter.h"

namespace ape {

// What a crash does besides the dent (tuned in data/crashes.json). Impacts are closing
// speeds along the contact normal, in m/s.
struct CrashEffects {
  float minImpact = 4.0f;           // the softest impact that counts as a crash
  float fullVolumeImpact = 200.0f;  // plays the crash sound at full volume (linear below)
  float fullEffectImpact = 30.0f;   // gives the full shake and shower of sparks
  float shakeMetres = 0.3f;         // the camera's largest offset, at full effect
  float shakeSeconds = 0.4f;        // how long a shake lasts
  int sparks = 60;                  // sparks thrown at full effect (at least a tenth of them)
  float sparkSpeed = 7.0f;          // m/s they fly off at
};

class VehicleDamage : public Behaviour {
 public:
  float maxMoveDelta = 1.0f;           // largest displacement of one vertex per hit, metres
  float maxCollisionStrength = 50.0f;  // impact strength of the full dent
  float YforceDamp = 0.1f;             // factor on the vertical part of the impact velocity
  float demolutionRange = 0.5f;        // radius around the contact point that moves
  float impactDirManipulator = 0.0f;   // 0 dents along the impact, 1 toward the vertical axis
  std::vector<Ref<MeshFilter>> optionalMeshList;  // meshes to dent; empty: all under the vehicle
  Ref<AudioSource> crashSound;
  std::vector<Ref<MeshFilter>> meshfilters;  // the meshes dented, set at start
  float sqrDemRange = 0.0f;
  Vec3 colPointToMe{0.0f};
  float colStrength = 0.0f;
  CrashEffects effects;
  Ref<ParticleEmitter> sparks;  // thrown at each crash; made at start when not given

  void Start() override;
  void OnCollisionEnter(Collision& collision) override;

  // Dents every mesh around a world point with a strength in [0, 1].
  void OnMeshForce(const Vec3& originPos, float force);
  // The same with the point in x, y, z and the strength in w.
  void OnMeshForce(const Vec4& originPosAndForce);

 private:
  // The shake and the sparks of a crash of `strength` at `point`, the contact normal `normal`
  // pointing into the vehicle.
  void crashEffects(const Vec3& point, const Vec3& normal, float strength);
};

}  // namespace ape
