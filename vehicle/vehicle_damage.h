#pragma once
// VehicleDamage: dents the vehicle's body meshes around the point where it is hit, and
// plays its crash sound. Dents accumulate for the life of the vehicle.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/mesh_filter.h"

namespace ape {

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

  void Start() override;
  void OnCollisionEnter(Collision& collision) override;

  // Dents every mesh around a world point with a strength in [0, 1].
  void OnMeshForce(const Vec3& originPos, float force);
  // The same with the point in x, y, z and the strength in w.
  void OnMeshForce(const Vec4& originPosAndForce);
};

}  // namespace ape
