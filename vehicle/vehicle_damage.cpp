/*
 * Dents the vehicle's meshes where it is hit. Start collects the meshes and squares the range;
 * OnCollisionEnter turns the first contact into a strength and plays the crash sound; OnMeshForce
 * then moves nearby vertices. Vertices are changed in place, so dents add up over successive hits.
 */
#include "vehicle/vehicle_damage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"

namespace ape {
namespace {

// Spherical blend of two vectors: the direction turns from a to b, the length blends.
Vec3 slerpVector(const Vec3& a, const Vec3& b, float t) {
  t = math::clamp01(t);
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  float la = glm::length(a), lb = glm::length(b);
  // A vector of almost no length has no direction to turn, so it is blended linearly.
  if (la < 1e-6f || lb < 1e-6f) return math::lerp(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float angle = std::acos(math::clamp(glm::dot(na, nb), -1.0f, 1.0f));
  // Nearly parallel vectors would divide by a sine close to 0 below.
  if (angle < 1e-5f) return math::lerp(a, b, t);
  Vec3 dir = (na * std::sin((1 - t) * angle) + nb * std::sin(t * angle)) / std::sin(angle);
  return dir * math::lerpUnclamped(la, lb, t);
}

}  // namespace

void VehicleDamage::Start() {
  meshfilters.clear();
  if (!optionalMeshList.empty()) {
    meshfilters = optionalMeshList;
  } else {
    for (MeshFilter* f : gameObject().getComponentsInChildren<MeshFilter>(true)) {
      meshfilters.emplace_back(f);
    }
  }
  // Squared once, so changing demolutionRange after Start has no effect on dents.
  sqrDemRange = demolutionRange * demolutionRange;
}

void VehicleDamage::OnCollisionEnter(Collision& collision) {
  Vec3 v = collision.relativeVelocity;
  v.y *= YforceDamp;
  if (collision.contacts.empty()) return;
  const ContactPoint& contact = collision.contacts.front();
  colPointToMe = transform().position() - contact.point;
  // Only the share of the impact along the line to the vehicle's origin counts: speed 10 at 60
  // degrees to it gives 5.
  colStrength = glm::length(v) * glm::dot(contact.normal, math::normalized(colPointToMe));
  if (glm::length(colPointToMe) <= 1.0f) return;
  AudioSource* sound = crashSound.get();
  if (sound != nullptr && sound->isPlaying()) return;  // one dent per crash sound
  if (sound != nullptr) {
    sound->volume = colStrength / 200.0f;
    sound->play();
  }
  OnMeshForce(contact.point, math::clamp01(colStrength / maxCollisionStrength));
}

void VehicleDamage::OnMeshForce(const Vec4& p) {
  OnMeshForce(Vec3(p), p.w);
}

void VehicleDamage::OnMeshForce(const Vec3& originPos, float force) {
  force = math::clamp01(force);
  const Transform& vehicle = transform();
  Vec3 vehiclePos = vehicle.position();
  Vec3 vehicleScale = vehicle.localScale();
  Quat toVehicle = glm::inverse(vehicle.rotation());
  for (const Ref<MeshFilter>& ref : meshfilters) {
    MeshFilter* filter = ref.get();
    Mesh* mesh = filter != nullptr ? filter->mesh() : nullptr;
    if (mesh == nullptr) continue;
    Vec3 meshPos = filter->transform().position();
    Quat meshRot = filter->transform().rotation();
    bool moved = false;
    for (Vec3& v : mesh->vertices) {
      Vec3 w = meshPos + meshRot * (v * vehicleScale);
      Vec3 a = w - originPos;
      float sq = glm::dot(a, a);
      // Passing this test also means sqrDemRange is above 0, so the division below is defined.
      if (sq >= sqrDemRange) continue;
      Vec3 b = vehiclePos - w;
      b.y = 0.0f;
      // Falls off with squared distance: at half the range f is 0.25 and the vertex moves by 75
      // percent of the full push.
      float f = math::clamp01(sq / sqrDemRange);
      Vec3 d = math::normalized(slerpVector(a, b, impactDirManipulator)) * maxMoveDelta * force *
               (1.0f - f);
      v += toVehicle * d;
      moved = true;
    }
    if (moved) mesh->recalculateBounds();
  }
}

}  // namespace ape
