// The road network: asphalt, centre dashes, edge lines and zebra crossings, kerbs and
// pavements with their colliders.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "scenes/town_mesh_batch.h"
#include "scenes/town_parts.h"

namespace ape {
namespace {

constexpr float kAsphaltY = 0.03f;
constexpr float kMarkingY = 0.05f;
constexpr float kKerbWidth = 0.3f;

// A street's frame: start point, unit direction, unit lateral and length.
struct Frame {
  Vec2 a, d, n;
  float length;
  // The world rectangle of t in [t0, t1] along and l in [l0, l1] across.
  void rect(float t0, float t1, float l0, float l1, Vec2& min, Vec2& max) const {
    Vec2 p = a + d * t0 + n * l0, q = a + d * t1 + n * l1;
    min = glm::min(p, q);
    max = glm::max(p, q);
  }
};

Frame frameOf(const TownData& town, const TownStreet& s) {
  Vec2 a = town.junctionAt(s.from), b = town.junctionAt(s.to);
  Frame f{a, glm::normalize(b - a), {}, glm::length(b - a)};
  f.n = {-f.d.y, f.d.x};
  return f;
}

void flatAlong(TownMeshBatch& batch, const char* key, const Frame& f, float t0, float t1, float l0,
               float l1, float y) {
  Vec2 min, max;
  f.rect(t0, t1, l0, l1, min, max);
  batch.flat(key, min, max, y);
}

void boxAlong(TownMeshBatch& batch, const char* key, const Frame& f, float t0, float t1, float l0,
              float l1, float y0, float y1) {
  Vec2 min, max;
  f.rect(t0, t1, l0, l1, min, max);
  Vec2 c = (min + max) * 0.5f, s = max - min;
  batch.box(key, {c.x, (y0 + y1) * 0.5f, c.y}, {s.x, y1 - y0, s.y});
}

// Kerb and pavement on one side (`side` +1 or -1) over t in [t0, t1], with the collider.
void pavement(const TownData& town, TownMeshBatch& batch, GameObject* root, const Frame& f,
              float t0, float t1, float side) {
  float hw = town.roadWidth * 0.5f;
  float outer = hw + town.pavement;
  float k = town.kerbHeight;
  auto across = [&](float l0, float l1, float& lo, float& hi) {
    lo = std::min(l0 * side, l1 * side);
    hi = std::max(l0 * side, l1 * side);
  };
  float lo, hi;
  across(hw, hw + kKerbWidth, lo, hi);
  boxAlong(batch, "Kerb", f, t0, t1, lo, hi, 0, k + 0.01f);
  across(hw + kKerbWidth, outer, lo, hi);
  flatAlong(batch, "Pavement", f, t0, t1, lo, hi, k);
  across(hw, outer, lo, hi);
  Vec2 min, max;
  f.rect(t0, t1, lo, hi, min, max);
  Vec2 c = (min + max) * 0.5f, s = max - min;
  townSolid(root, "Pavement", {c.x, k * 0.5f, c.y}, {s.x, k, s.y}, 0, "street");
}

}  // namespace

GameObject* townSolid(GameObject* root, const char* name, const Vec3& center, const Vec3& size,
                      float yaw, const char* tag) {
  GameObject* o = GameObject::create(name, root);
  o->transform().setPosition(center);
  if (yaw != 0) o->transform().setEulerAngles({0, yaw, 0});
  o->addComponent<BoxCollider>(size);
  if (tag != nullptr) o->setTag(tag);
  return o;
}

void buildTownRoads(const TownData& town, TownMeshBatch& batch, GameObject* root) {
  float hw = town.roadWidth * 0.5f;
  float outer = hw + town.pavement;
  for (const TownStreet& s : town.streets) {
    Frame f = frameOf(town, s);
    float L = f.length;
    // Asphalt over the whole street, junction squares included.
    flatAlong(batch, "Asphalt", f, -hw, L + hw, -hw, hw, kAsphaltY);
    // Pavements and kerbs between the junctions' corners.
    for (float side : {1.0f, -1.0f})
      pavement(town, batch, root, f, hw, L - hw, side);
    // Zebra crossings where the pavements cross the street's ends.
    if (town.zebraStripes > 0) {
      float pitch = (town.roadWidth - 1.0f) / static_cast<float>(town.zebraStripes);
      for (int i = 0; i < town.zebraStripes; ++i) {
        float l = -hw + 0.5f + pitch * (static_cast<float>(i) + 0.5f);
        flatAlong(batch, "Marking", f, hw + 0.3f, outer - 0.3f, l - pitch * 0.3f, l + pitch * 0.3f,
                  kMarkingY);
        flatAlong(batch, "Marking", f, L - outer + 0.3f, L - hw - 0.3f, l - pitch * 0.3f,
                  l + pitch * 0.3f, kMarkingY);
      }
      // Stop lines before the crossings, on the incoming half.
      flatAlong(batch, "Marking", f, outer + 0.5f, outer + 0.9f, -hw + 0.3f, 0, kMarkingY);
      flatAlong(batch, "Marking", f, L - outer - 0.9f, L - outer - 0.5f, 0, hw - 0.3f, kMarkingY);
    }
    // Centre dashes and solid edge lines.
    float start = outer + 1.5f, end = L - outer - 1.5f;
    for (float t = start; t + town.dashLength <= end; t += town.dashLength + town.dashGap)
      flatAlong(batch, "Marking", f, t, t + town.dashLength, -0.08f, 0.08f, kMarkingY);
    for (float side : {1.0f, -1.0f}) {
      float l = side * (hw - 0.45f);
      flatAlong(batch, "Marking", f, start - 1.5f, end + 1.5f, l - 0.06f, l + 0.06f, kMarkingY);
    }
  }
  // Where a junction has no street on one side, the pavement runs on across its mouth.
  const Vec2 sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (std::size_t j = 0; j < town.junctions.size(); ++j) {
    Vec2 at = town.junctions[j].at;
    for (Vec2 dir : sides) {
      bool open = false;
      for (const TownStreet& s : town.streets) {
        int other = -1;
        if (s.from == static_cast<int>(j)) other = s.to;
        if (s.to == static_cast<int>(j)) other = s.from;
        if (other >= 0 && glm::dot(glm::normalize(town.junctionAt(other) - at), dir) > 0.99f)
          open = true;
      }
      if (open) continue;
      // A street-like frame crossing the mouth: along the side, the pavement on its +n side.
      Vec2 d{-dir.y, dir.x};
      Frame f{at - d * outer, d, dir, 2 * outer};
      f.n = dir;
      pavement(town, batch, root, f, outer - hw, outer + hw, 1.0f);
    }
  }
}

}  // namespace ape
