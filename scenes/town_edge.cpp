// The boundary of the world: on each side a retaining wall at the edge with the mode's
// fence, rail and lamps or nothing on it, a bank of the ground's stuff rising behind it to
// a crest of varying height and falling away again, rocks on the bank, and hills farther
// out so the horizon is land. One solid box per side, as tall as the wall and what stands
// on it and as deep as the bank, stops a vehicle at the wall's face.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "scenes/town_mesh_batch.h"
#include "scenes/town_parts.h"

namespace ape {
namespace {

constexpr float kWallDepth = 1.0f;  // m from the wall's face to the foot of the bank
constexpr float kStep = 10.0f;      // m between the bank's cross-sections
constexpr float kFenceHeight = 1.2f;
constexpr float kBackSlope = 18.0f;  // m from the crest down to the outer ground

// One side of the world: its wall's face runs from `a` to `b` on the ground, `out` points
// away from the town.
struct Side {
  Vec2 a, b, out;
};

std::vector<Side> sidesOf(const TownData& town) {
  Vec2 lo = town.worldMin, hi = town.worldMax;
  // The sides along X reach past the corners, over the ends of the sides along Z.
  float over = kWallDepth + town.bankWidth + kBackSlope;
  return {
      {{lo.x - over, lo.y}, {hi.x + over, lo.y}, {0, -1}},
      {{lo.x - over, hi.y}, {hi.x + over, hi.y}, {0, 1}},
      {{lo.x, lo.y}, {lo.x, hi.y}, {-1, 0}},
      {{hi.x, lo.y}, {hi.x, hi.y}, {1, 0}},
  };
}

// The bank of one side as a mesh in world coordinates: the slope from the wall's top up to
// the crest, a short flat top and the fall to the ground beyond. The crest's height wanders
// between the town's low and high marks from one cross-section to the next.
Mesh bankMesh(const TownData& town, const Side& side, TownRandom& random) {
  Mesh m;
  Vec2 d = glm::normalize(side.b - side.a);
  float length = glm::length(side.b - side.a);
  int sections = std::max(1, static_cast<int>(std::ceil(length / kStep)));
  // Across the bank: distance out from the wall's face and height, per row of vertices.
  const float foot = kWallDepth, crest = foot + town.bankWidth;
  const float across[] = {foot, foot + town.bankWidth * 0.45f, crest, crest + 4,
                          crest + 4 + kBackSlope};
  for (int i = 0; i <= sections; ++i) {
    float t = length * static_cast<float>(i) / static_cast<float>(sections);
    float top = random.range(town.bankLow, town.bankHigh);
    float shoulder = town.wallHeight + (top - town.wallHeight) * random.range(0.55f, 0.75f);
    const float heights[] = {town.wallHeight, shoulder, top, top - 0.3f, -0.2f};
    for (int k = 0; k < 5; ++k) {
      Vec2 p = side.a + d * t + side.out * across[k];
      m.vertices.push_back({p.x, heights[k], p.y});
    }
  }
  // Faces up and toward the town: wound so that their front faces the wall's side.
  bool flip = (d.x * side.out.y - d.y * side.out.x) > 0;
  for (int i = 0; i < sections; ++i) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      std::uint32_t a = static_cast<std::uint32_t>(i) * 5 + k, b = a + 5, c = b + 1, e = a + 1;
      if (flip) std::swap(b, e);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, e});
      if (flip) std::swap(b, e);
    }
  }
  m.recalculateNormals();
  return m;
}

// `part` moved by `offset` into `into` (normals are worked out once the mesh is whole).
void append(Mesh& into, const Mesh& part, const Vec3& offset) {
  auto base = static_cast<std::uint32_t>(into.vertices.size());
  for (const Vec3& v : part.vertices)
    into.vertices.push_back(v + offset);
  for (std::uint32_t i : part.indices)
    into.indices.push_back(base + i);
}

// Gathers one side's small pieces of a material into one mesh about the side's middle, so
// each side draws them in one call whatever their number.
class SidePieces {
 public:
  explicit SidePieces(Vec2 mid) : mid_(mid) {}
  void box(const std::string& key, const Vec3& center, const Vec3& size) {
    shape(key, *Mesh::box(size), center);
  }
  void shape(const std::string& key, const Mesh& mesh, const Vec3& at) {
    append(meshes_[key], mesh, at - Vec3(mid_.x, 0, mid_.y));
  }
  void addTo(TownMeshBatch& batch) {
    for (auto& [key, mesh] : meshes_) {
      mesh.recalculateNormals();
      batch.shape(key, mesh, {mid_.x, 0, mid_.y});
    }
  }

 private:
  Vec2 mid_;
  std::map<std::string, Mesh> meshes_;
};

// What stands on the wall: a wooden fence, or a rail with lamps over the town.
void wallTop(const TownData& town, const TownMode& mode, SidePieces& pieces, const Side& side) {
  if (mode.edgeTop == "none") return;
  Vec2 d = glm::normalize(side.b - side.a);
  float length = glm::length(side.b - side.a);
  bool rail = mode.edgeTop == "rail";
  const char* key = rail ? "Lamp" : "Fence";
  float y0 = town.wallHeight + 0.1f;
  Vec2 line = side.a + (side.b - side.a) * 0.5f + side.out * 0.4f;
  Vec3 along = std::abs(d.x) > 0.5f ? Vec3(length, 0.1f, 0.1f) : Vec3(0.1f, 0.1f, length);
  for (float h : {kFenceHeight - 0.1f, kFenceHeight * 0.5f})
    pieces.box(key, {line.x, y0 + h, line.y}, along);
  float pitch = rail ? 4.0f : 2.5f;
  for (float t = 0.5f; t < length; t += pitch) {
    Vec2 p = side.a + d * t + side.out * 0.4f;
    pieces.box(key, {p.x, y0 + kFenceHeight * 0.5f, p.y}, {0.12f, kFenceHeight, 0.12f});
  }
  if (!rail) return;
  // Lamps on the rail every 40 m, their heads leaning over the town.
  for (float t = 20; t < length; t += 40) {
    Vec2 p = side.a + d * t + side.out * 0.4f, head = p - side.out * 1.2f;
    pieces.box("Lamp", {p.x, y0 + 2.5f, p.y}, {0.16f, 5.0f, 0.16f});
    pieces.box("Lamp", {(p.x + head.x) * 0.5f, y0 + 4.95f, (p.y + head.y) * 0.5f},
               {std::abs(side.out.x) * 1.2f + 0.1f, 0.1f, std::abs(side.out.y) * 1.2f + 0.1f});
    pieces.box("LampHead", {head.x, y0 + 4.8f, head.y}, {0.5f, 0.2f, 0.5f});
  }
}

// Rocks half sunk into the slope of the bank, `perHundred` to every 100 m of it.
void rocks(const TownData& town, int perHundred, SidePieces& pieces, const Side& side,
           TownRandom& random) {
  Mesh rock = townRock();
  Vec2 d = glm::normalize(side.b - side.a);
  float length = glm::length(side.b - side.a);
  int count = static_cast<int>(length / 100.0f * static_cast<float>(perHundred));
  for (int i = 0; i < count; ++i) {
    float t = random.range(0, length), u = random.range(0.15f, 0.9f);
    float out = kWallDepth + town.bankWidth * u;
    float y = town.wallHeight + (town.bankLow - town.wallHeight) * u;
    Vec2 p = side.a + d * t + side.out * out;
    Mesh m = rock;
    Vec3 scale{random.range(1.4f, 3.4f), random.range(0.8f, 1.8f), random.range(1.2f, 3.0f)};
    for (Vec3& v : m.vertices)
      v *= scale;
    pieces.shape("Rock", m, {p.x, y - 0.2f, p.y});
  }
}

void farHills(const TownData& town, TownMeshBatch& batch) {
  Vec2 size = town.worldMax - town.worldMin, mid = (town.worldMin + town.worldMax) * 0.5f;
  TownRandom random(7);
  float ring = std::max(size.x, size.y) * 0.5f + 60.0f;
  MeshRef hill = Mesh::cone(1.0f, 1.0f, 10);
  for (int i = 0; i < 28; ++i) {
    float a = static_cast<float>(i) / 28.0f * 6.2831853f;
    float r = ring + random.range(0, 90);
    float radius = random.range(35, 70), height = random.range(14, 34);
    Mesh scaled = *hill;
    for (Vec3& v : scaled.vertices)
      v *= Vec3(radius, height, radius);
    scaled.recalculateNormals();
    batch.shape("Hills", scaled, {mid.x + std::cos(a) * r, -0.5f, mid.y + std::sin(a) * r});
  }
}

}  // namespace

void buildTownEdge(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                   GameObject* root) {
  TownRandom random(5);
  for (const Side& side : sidesOf(town)) {
    Vec2 mid = (side.a + side.b) * 0.5f;
    Vec2 d = glm::normalize(side.b - side.a);
    float length = glm::length(side.b - side.a);
    Vec3 along = std::abs(d.x) > 0.5f ? Vec3(length, 0, 0) : Vec3(0, 0, length);
    Vec3 across = Vec3(std::abs(side.out.x), 0, std::abs(side.out.y));
    // The wall, its coping stone and what stands on it end at the corners, where the banks
    // of two sides meet.
    Side wallSide = side;
    if (std::abs(d.x) > 0.5f) {
      wallSide.a.x = town.worldMin.x - kWallDepth;
      wallSide.b.x = town.worldMax.x + kWallDepth;
    }
    Vec3 wallAlong = along * (glm::length(wallSide.b - wallSide.a) / length);
    Vec2 wall = mid + side.out * (kWallDepth * 0.5f);
    batch.box("EdgeWall", {wall.x, town.wallHeight * 0.5f, wall.y},
              wallAlong + across * kWallDepth + Vec3(0, town.wallHeight, 0));
    Vec2 cap = mid + side.out * (kWallDepth * 0.5f - 0.1f);
    batch.box("EdgeCap", {cap.x, town.wallHeight + 0.05f, cap.y},
              wallAlong + across * (kWallDepth + 0.2f) + Vec3(0, 0.1f, 0));
    Mesh bank = bankMesh(town, side, random);
    for (Vec3& v : bank.vertices)
      v -= Vec3(mid.x, 0, mid.y);  // about the side's middle, so it goes to that region
    batch.shape("Hills", bank, {mid.x, 0, mid.y});
    SidePieces pieces(mid);
    wallTop(town, mode, pieces, wallSide);
    if (mode.rocks > 0) rocks(town, mode.rocks, pieces, side, random);
    pieces.addTo(batch);
    // The collider: the wall's face and what may stand on it, as deep as the bank. Its size
    // is the same in every mode, so one navigation mesh serves them all.
    float depth = kWallDepth + town.bankWidth;
    float height = town.wallHeight + kFenceHeight + 0.2f;
    Vec2 solid = mid + side.out * (depth * 0.5f);
    townSolid(root, "WorldEdge", {solid.x, height * 0.5f, solid.y},
              along + across * depth + Vec3(0, height, 0));
  }
  farHills(town, batch);
}

}  // namespace ape
