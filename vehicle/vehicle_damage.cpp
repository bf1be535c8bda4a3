#include "vehicle/vehicle_damage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "vehicle/camera_shake.h"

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
  sqrDemRange = demolutionRange * demolutionRange;
  if (!sparks) {
    // Small, bright and short-lived, thrown out fast and falling: sparks, not smoke.
    ParticleEmitter& e =
        GameObject::create("Sparks", &gameObject())->addComponent<ParticleEmitter>();
    e.emitting = false;
    e.startColor = Color{2.0f, 1.6f, 0.6f, 1};  // over-bright: yellow-white in any light
    e.gravity = 9.81f;
    e.lifetime = 0.6f;
    e.startSize = 0.25f;
    e.endSize = 0.06f;
    sparks = &e;
  }
}

void VehicleDamage::OnCollisionEnter(Collision& collision) {
  Vec3 v = collision.relativeVelocity;
  v.y *= YforceDamp;
  if (collision.contacts.empty()) return;
  // The middle of the patch that touches. Against a wall a box reports the corners of its
  // face, and the first of them is a bottom corner, where a body has few vertices to move
  // and which the chase camera never sees.
  Vec3 p(0.0f), n(0.0f);
  for (const ContactPoint& c : collision.contacts) {
    p += c.point;
    n += c.normal;
  }
  p /= static_cast<float>(collision.contacts.size());
  n = glm::length(n) > 1e-6f ? glm::normalize(n) : collision.contacts.front().normal;
  colPointToMe = transform().position() - p;
  colStrength = glm::length(v) * glm::dot(n, math::normalized(colPointToMe));
  if (glm::length(colPointToMe) <= 1.0f) return;
  if (colStrength < effects.minImpact) return;  // a touch, not a crash
  AudioSource* sound = crashSound.get();
  if (sound != nullptr && sound->isPlaying()) return;  // one crash per crash sound
  if (sound != nullptr) {
    sound->volume = math::clamp01(colStrength / effects.fullVolumeImpact);
    sound->play();
  }
  OnMeshForce(p, math::clamp01(colStrength / maxCollisionStrength));
  crashEffects(p, n, colStrength);
}

void VehicleDamage::crashEffects(const Vec3& point, const Vec3& normal, float strength) {
  float effect = math::clamp01(strength / effects.fullEffectImpact);
  if (auto* shake = findObjectOfType<CameraShake>()) {
    shake->Shake(effects.shakeMetres * effect, effects.shakeSeconds);
  }
  ParticleEmitter* e = sparks.get();
  if (e == nullptr) return;
  // Up and off the struck surface, scattered widely: they rise over the body, where the
  // chase camera behind it sees them, and fall back.
  float speed = effects.sparkSpeed * (0.5f + 0.5f * effect);
  e->transform().setPosition(point);
  e->startVelocity = (normal * 0.5f + math::kUp) * speed;
  e->velocitySpread = Vec3(1.4f, 0.6f, 1.4f) * speed;
  int count = static_cast<int>(std::lround(static_cast<float>(effects.sparks) * effect));
  e->emit(std::max(count, (effects.sparks + 9) / 10));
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
