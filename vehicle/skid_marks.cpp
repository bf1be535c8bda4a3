/*
 * Each physics step, a wheel that keeps sliding gets a quad from its previous contact point to the
 * new one, written into a fixed pool of vertices. Start must run first, as it finds the controller
 * and creates the mesh and the object that shows it. The per-wheel flags and points carry each
 * trail from step to step, while laid_ both counts quads and picks the slot to write.
 */
#include "vehicle/skid_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

// Marks float this far above the road so they do not flicker into it.
constexpr float kLift = 0.02f;
// A mark longer than this in one step is a jump or a teleport: it starts afresh.
constexpr float kMaxSegment = 3.0f;

}  // namespace

void SkidMarks::Start() {
  control_ = getComponent<VehicleControl>();
  mesh_ = std::make_shared<Mesh>();
  // All 2400 vertices exist from the start, but only the index list decides what is drawn, so
  // unused slots stay invisible.
  mesh_->vertices.assign(kMaxQuads * 4, Vec3(0.0f));
  mesh_->normals.assign(kMaxQuads * 4, math::kUp);
  mesh_->indices.reserve(kMaxQuads * 6);
  GameObject* o = GameObject::create(gameObject().name() + "SkidMarks");
  o->addComponent<MeshFilter>(mesh_);
  o->addComponent<MeshRenderer>().material = material ? material : makeMaterial("SkidMarks");
  holder_ = o;
}

void SkidMarks::OnDestroy() {
  if (GameObject* o = holder_.get()) destroy(o);
}

void SkidMarks::FixedUpdate() {
  VehicleControl* vc = control_.get();
  if (vc == nullptr || !mesh_) return;
  bool changed = false;
  // At speed 54 the vehicle does 20 m/s and the limit is 0.15 of that, 3 m/s. Below speed 45 the
  // fixed 2.5 takes over.
  float sideways = std::max(sideSlide, slideAngle * vc->speed / 2.7f);  // speed units to m/s
  for (int i = 0; i < 4; ++i) {
    auto slot = static_cast<std::size_t>(i);
    WheelCollider* c = vc->wheels[slot].collider.get();
    WheelHit hit;
    bool slides =
        c != nullptr && c->getGroundHit(hit) &&
        (std::abs(hit.sidewaysSlip) > sideways || std::abs(hit.forwardSlip) > forwardSlide);
    if (!slides) {
      // Ends the trail, so the next slide does not get a quad bridging the gap.
      sliding_[slot] = false;
      continue;
    }
    Vec3 at = hit.point + hit.normal * kLift;
    // The lower bound keeps lay from normalizing a near-zero vector when the wheel slips on the
    // spot.
    if (sliding_[slot] && math::distance(at, last_[slot]) <= kMaxSegment &&
        math::distance(at, last_[slot]) > 1e-3f) {
      lay(i, last_[slot], at, hit.normal);
      changed = true;
    }
    // Stored even when no quad was laid, so a first contact or the landing after a jump becomes
    // the start of a new trail.
    sliding_[slot] = true;
    last_[slot] = at;
  }
  if (changed) mesh_->recalculateBounds();
}

void SkidMarks::lay(int /*wheel*/, const Vec3& from, const Vec3& to, const Vec3& normal) {
  Vec3 along = math::normalized(to - from);
  Vec3 side = math::normalized(glm::cross(normal, along)) * (width * 0.5f);
  // Quad 600 maps back to slot 0, which holds the oldest mark.
  std::size_t q = laid_ % kMaxQuads;
  std::size_t v = q * 4;
  mesh_->vertices[v + 0] = from - side;
  mesh_->vertices[v + 1] = from + side;
  mesh_->vertices[v + 2] = to + side;
  mesh_->vertices[v + 3] = to - side;
  for (std::size_t k = 0; k < 4; ++k)
    mesh_->normals[v + k] = normal;
  // After the first lap the indices already refer to these slots, so rewriting the vertices is
  // enough.
  if (laid_ < kMaxQuads) {
    auto b = static_cast<std::uint32_t>(v);
    // Counter-clockwise seen from above the road.
    for (std::uint32_t i : {b, b + 2, b + 1, b, b + 3, b + 2})
      mesh_->indices.push_back(i);
  }
  ++laid_;
}

}  // namespace ape
