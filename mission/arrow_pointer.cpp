#include "mission/arrow_pointer.h"

#include <array>
#include <cmath>
#include <vector>

#include "mission/level.h"
#include "mission/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace ape {
namespace {

// The arrow's outline seen from above, tip at +Z: a shaft and a wide head.
constexpr std::array<Vec2, 7> kOutline = {{{0.0f, 1.0f},
                                           {0.62f, 0.15f},
                                           {0.22f, 0.15f},
                                           {0.22f, -1.0f},
                                           {-0.22f, -1.0f},
                                           {-0.22f, 0.15f},
                                           {-0.62f, 0.15f}}};
constexpr float kHalfThickness = 0.15f;

// Adds a flat triangle facing `outward`, winding it so (b - a) x (c - a) points that way.
void triangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& outward) {
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& p : {a, b, c}) {
    m.vertices.push_back(p);
    m.normals.push_back(outward);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

MeshRef faces() {
  auto m = std::make_shared<Mesh>();
  // The outline is a fan around the tip for the head and two triangles for the shaft.
  const std::array<std::array<int, 3>, 3> parts = {{{0, 1, 6}, {2, 3, 4}, {2, 4, 5}}};
  for (float side : {1.0f, -1.0f}) {
    for (const auto& t : parts) {
      auto at = [&](int i) { return Vec3(kOutline[i].x, side * kHalfThickness, kOutline[i].y); };
      triangle(*m, at(t[0]), at(t[1]), at(t[2]), Vec3(0, side, 0));
    }
  }
  m->recalculateBounds();
  return m;
}

MeshRef rim() {
  auto m = std::make_shared<Mesh>();
  for (std::size_t i = 0; i < kOutline.size(); ++i) {
    Vec2 a = kOutline[i], b = kOutline[(i + 1) % kOutline.size()];
    Vec2 along = glm::normalize(b - a);
    // Each edge's outside is the side away from the middle of the head's base (the outline
    // is not convex, but every edge of it faces away from that point).
    Vec3 out(-along.y, 0, along.x);
    if (glm::dot(Vec2(out.x, out.z), (a + b) * 0.5f - Vec2(0, 0.2f)) < 0) out = -out;
    Vec3 a0(a.x, -kHalfThickness, a.y), a1(a.x, kHalfThickness, a.y);
    Vec3 b0(b.x, -kHalfThickness, b.y), b1(b.x, kHalfThickness, b.y);
    triangle(*m, a0, b0, b1, out);
    triangle(*m, a0, b1, a1, out);
  }
  m->recalculateBounds();
  return m;
}

bool kidnapping() {
  return Level::instance && Level::instance->kidnappingLevel;
}

}  // namespace

Quat ArrowPointer::aim(const Vec3& from, const Vec3& to, const Vec3& eye,
                       const ArrowPointerSettings& s) {
  Vec3 heading = to - from;
  heading.y = 0;
  if (glm::length(heading) < 1e-4f) heading = Vec3(0, 0, 1);
  heading = glm::normalize(heading);
  Vec3 toEye = eye - from;
  Vec3 eyeFlat(toEye.x, 0, toEye.z);
  // How far the target lies straight away from the camera (1) or toward it (-1).
  float away = glm::length(eyeFlat) > 1e-4f ? -glm::dot(heading, glm::normalize(eyeFlat)) : 0.0f;
  float lift = glm::radians(s.liftAhead) * away;
  Vec3 tip = heading * std::cos(lift) + math::kUp * std::sin(lift);
  Vec3 faceUp = -heading * std::sin(lift) + math::kUp * std::cos(lift);
  // The face turned toward the eye as far as `faceCamera` asks, always square to the tip.
  Vec3 faceEye = toEye - glm::dot(toEye, tip) * tip;
  Vec3 face = faceUp;
  if (glm::length(faceEye) > 1e-4f) {
    face = math::lerp(faceUp, glm::normalize(faceEye), math::clamp01(s.faceCamera));
  }
  face -= glm::dot(face, tip) * tip;
  if (glm::length(face) < 1e-4f) face = faceUp;
  return math::lookRotation(tip, glm::normalize(face));
}

void ArrowPointer::LateUpdate() {
  if (kidnapping()) {
    gameObject().setActive(false);
    return;
  }
  PlayerController* p = player.get();
  if (p == nullptr || !p->target) return;
  Transform& t = transform();
  Vec3 at = t.position();
  // Without a camera (a test of the gameplay alone) it lies flat.
  const Camera* camera = Camera::main();
  Vec3 eye = camera != nullptr ? camera->transform().position() : at + Vec3(0, 2, 0);
  bool seen = camera == nullptr || math::distance(eye, at) > settings.hideWithin;
  for (Transform* part : t.children()) {
    if (part->gameObject().activeSelf() != seen) part->gameObject().setActive(seen);
  }
  Quat wanted = aim(at, p->target->transform().position(), eye, settings);
  if (!aimed_) {
    shown_ = wanted;
    aimed_ = true;
  } else {
    shown_ = math::slerp(shown_, wanted, 1.0f - std::exp(-settings.turnRate * Time::deltaTime()));
  }
  t.setRotation(shown_);
}

GameObject* ArrowPointer::build(GameObject* vehicle, PlayerController* player,
                                const ArrowPointerSettings& settings) {
  GameObject* o = GameObject::create("ArrowPointer", vehicle);
  o->transform().setLocalPosition({0, settings.height, 0});
  auto part = [&](const char* name, MeshRef mesh, Color color) {
    GameObject* p = GameObject::create(name, o);
    p->addComponent<MeshFilter>(std::move(mesh));
    MaterialRef m = makeMaterial(std::string("Arrow") + name, color);
    // A mark, not a solid: its shadow on the road would read as a second arrow.
    m->castsShadows = false;
    p->addComponent<MeshRenderer>().material = m;
  };
  // Over-bright, so the face reads as lit in any light (dusk and fog too).
  part("Face", faces(), Color{1.5f, 0.95f, 0.1f, 1});
  part("Rim", rim(), Color{0.85f, 0.3f, 0.05f, 1});
  ArrowPointer& pointer = o->addComponent<ArrowPointer>();
  pointer.player = player;
  pointer.settings = settings;
  return o;
}

}  // namespace ape
