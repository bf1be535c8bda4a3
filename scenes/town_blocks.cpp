// What fills the blocks: rows of buildings along the streets (houses, shops, offices,
// warehouses, each with its walls, windows and roof), parks with grass, paths, a fence
// and trees, and the landmarks.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "scenes/town_mesh_batch.h"
#include "scenes/town_parts.h"

namespace ape {
namespace {

constexpr float kSetback = 3.5f;  // m between the pavement and the building fronts
constexpr float kGap = 2.0f;      // m between neighbouring buildings

// Sizes are in metres. The rows in lookOf fill these fields by position, so the order here and
// there must stay in step.
struct KindLook {
  float floorHeight, minFloors, maxFloors, minWidth, maxWidth, depth;
  int walls;  // wall material variants
  bool gable;
};

// Any kind without a row of its own gets the warehouse look, so a new kind needs a line here
// before it can look different.
KindLook lookOf(const std::string& kind) {
  if (kind == "houses") return {3.0f, 2, 3, 9, 13, 10, 3, true};
  if (kind == "shops") return {3.6f, 2, 4, 10, 16, 12, 3, false};
  if (kind == "offices") return {3.4f, 5, 10, 14, 20, 16, 2, false};
  return {7.0f, 1, 1, 18, 28, 18, 2, false};  // warehouses
}

// Windows in rows and columns on one face of a building.
void windows(TownMeshBatch& batch, const Vec3& faceCenter, const Vec3& normal, float width,
             float floors, float floorHeight, bool shopFront) {
  // The normal must be level: the cross product with the up axis then runs sideways along the
  // wall, and an upright normal would leave nothing to normalize.
  Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), normal));
  // A 10 m face gives 10 / 3.2 = 3 columns at a pitch of 3.33 m. A face under 3.2 m still gets one
  // column.
  int columns = std::max(1, static_cast<int>(width / 3.2f));
  float pitch = width / static_cast<float>(columns);
  for (int f = 0; f < static_cast<int>(floors); ++f) {
    // Height of a window's centre. Half a floor tall and centred at 0.55, a window covers 0.30 to
    // 0.80 of its storey.
    float y = floorHeight * (static_cast<float>(f) + 0.55f);
    if (f == 0 && shopFront) {
      // One wide pane replaces the ground floor's columns. The awning below stands 2 cm further
      // out than the glass, so it shows in front.
      batch.panel("Windows", faceCenter + normal * 0.03f + Vec3(0, floorHeight * 0.45f, 0), normal,
                  width * 0.8f, floorHeight * 0.6f);
      batch.panel("Awning", faceCenter + normal * 0.05f + Vec3(0, floorHeight * 0.88f, 0), normal,
                  width * 0.85f, 0.5f);
      continue;
    }
    for (int c = 0; c < columns; ++c) {
      // The half step centres each column in its own slice: with width 10 and three columns, x is
      // -3.33, 0 and 3.33.
      float x = -width * 0.5f + pitch * (static_cast<float>(c) + 0.5f);
      // Set 3 cm off the wall, since a pane in the wall's own plane would flicker against it.
      batch.panel("Windows", faceCenter + side * x + normal * 0.03f + Vec3(0, y, 0), normal,
                  std::min(1.4f, pitch * 0.6f), floorHeight * 0.5f);
    }
  }
}

void building(TownMeshBatch& batch, GameObject* root, const TownMode& mode, const std::string& kind,
              Vec2 min, Vec2 max, TownRandom& random, Vec2 front) {
  KindLook look = lookOf(kind);
  float floors = std::round(random.range(look.minFloors, look.maxFloors + 0.99f) - 0.49f);
  floors = std::clamp(floors, look.minFloors, look.maxFloors);
  float h = floors * look.floorHeight;
  Vec2 c = (min + max) * 0.5f, s = max - min;
  std::string wall = "Wall_" + kind + std::to_string(random.pick(look.walls));
  batch.box(wall, {c.x, h * 0.5f, c.y}, {s.x, h, s.y});
  townSolid(root, "Building", {c.x, h * 0.5f, c.y}, {s.x, h, s.y});
  // Windows on all four faces; the front gets the shop window of a shop.
  const Vec2 normals[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (Vec2 n : normals) {
    float width = n.x != 0 ? s.y : s.x;
    float reach = n.x != 0 ? s.x * 0.5f : s.y * 0.5f;
    Vec3 face{c.x + n.x * reach, 0, c.y + n.y * reach};
    bool isFront = glm::dot(n, front) > 0.5f;
    if (kind == "warehouses") {
      if (isFront)
        batch.panel("Door", face + Vec3(n.x, 0, n.y) * 0.03f + Vec3(0, 2.5f, 0), {n.x, 0, n.y},
                    std::min(6.0f, width * 0.4f), 5.0f);
      batch.panel("Windows", face + Vec3(n.x, 0, n.y) * 0.03f + Vec3(0, h - 1.2f, 0), {n.x, 0, n.y},
                  width * 0.7f, 0.8f);
      continue;
    }
    windows(batch, face, {n.x, 0, n.y}, width, floors, look.floorHeight,
            isFront && kind == "shops");
    if (isFront && kind == "houses")
      batch.panel("Door", face + Vec3(n.x, 0, n.y) * 0.04f + Vec3(0, 1.1f, 0), {n.x, 0, n.y}, 1.2f,
                  2.2f);
  }
  if (look.gable && mode.flatRoofs) {
    // A flat roof behind a parapet of the wall's own stuff, as a house of mud brick has.
    batch.box(wall, {c.x, h + 0.35f, c.y}, {s.x + 0.2f, 0.7f, s.y + 0.2f});
    random.next();  // the gable's draw, so the next buildings come out as in other modes
  } else if (look.gable) {
    batch.gable("RoofTile", {c.x, h, c.y}, s + Vec2(0.6f, 0.6f), 2.5f + random.range(0, 1),
                s.x >= s.y);
  } else {
    batch.box("RoofFlat", {c.x, h + 0.2f, c.y}, {s.x + 0.4f, 0.4f, s.y + 0.4f});
    if (floors >= 4)
      batch.box("RoofFlat", {c.x + s.x * 0.15f, h + 1.4f, c.y - s.y * 0.1f},
                {s.x * 0.3f, 2.0f, s.y * 0.3f});
  }
}

// True when a lot may not be built on. Landmarks are grown by kGap, so buildings keep that
// distance from them; parks count at their own size. The caller drops a blocked lot whole and does
// not shorten it.
bool blocked(const TownData& town, const TownArea& lot) {
  for (const TownArea& l : town.landmarks) {
    TownArea grown{l.min - Vec2(kGap), l.max + Vec2(kGap), l.kind};
    if (grown.overlaps(lot)) return true;
  }
  for (const TownArea& b : town.blocks) {
    if (b.kind == "park" && b.overlaps(lot)) return true;
  }
  return false;
}

// A row of lots along one edge of the block, from `from` to `to` on the edge's axis.
void row(const TownData& town, const TownMode& mode, TownMeshBatch& batch, GameObject* root,
         const TownArea& block, TownRandom& random, Vec2 front, float from, float to) {
  KindLook look = lookOf(block.kind);
  bool alongX = front.x == 0;  // a front facing ±Z: the row runs along X
  float depth = look.depth;
  for (float u = from; u < to;) {
    float width = random.range(look.minWidth, look.maxWidth);
    if (u + width > to) width = to - u;
    if (width < look.minWidth * 0.6f) break;
    TownArea lot;
    if (alongX) {
      float z0 = front.y < 0 ? block.min.y + kSetback : block.max.y - kSetback - depth;
      lot = {{u, z0}, {u + width, z0 + depth}, block.kind};
    } else {
      float x0 = front.x < 0 ? block.min.x + kSetback : block.max.x - kSetback - depth;
      lot = {{x0, u}, {x0 + depth, u + width}, block.kind};
    }
    if (!blocked(town, lot))
      building(batch, root, mode, block.kind, lot.min, lot.max, random, front);
    u += width + kGap;
  }
}

void park(const TownMode& mode, TownMeshBatch& batch, GameObject* root, const TownArea& p,
          TownRandom& random) {
  Vec2 c = (p.min + p.max) * 0.5f;
  batch.flat("Foliage", p.min + Vec2(0.5f), p.max - Vec2(0.5f), 0.04f);
  batch.flat("Path", {c.x - 1.5f, p.min.y + 0.5f}, {c.x + 1.5f, p.max.y - 0.5f}, 0.06f);
  batch.flat("Path", {p.min.x + 0.5f, c.y - 1.5f}, {p.max.x - 0.5f, c.y + 1.5f}, 0.06f);
  // A fence round the park with a gate on each side, where the paths come out.
  const float fh = 1.1f, inset = 1.0f;
  Vec2 lo = p.min + Vec2(inset), hi = p.max - Vec2(inset);
  auto fence = [&](Vec2 a, Vec2 b) {
    Vec2 mid = (a + b) * 0.5f, s = glm::abs(b - a) + Vec2(0.12f);
    batch.box("Fence", {mid.x, fh - 0.1f, mid.y}, {s.x, 0.1f, s.y});
    batch.box("Fence", {mid.x, fh * 0.5f, mid.y}, {s.x, 0.1f, s.y});
    float length = glm::length(b - a);
    Vec2 d = (b - a) / length;
    for (float t = 0; t <= length; t += 2.5f)
      batch.box("Fence", {a.x + d.x * t, fh * 0.5f, a.y + d.y * t}, {0.12f, fh, 0.12f});
    townSolid(root, "Fence", {mid.x, fh * 0.5f, mid.y}, {s.x, fh, s.y});
  };
  const float gate = 2.5f;
  fence({lo.x, lo.y}, {c.x - gate, lo.y});
  fence({c.x + gate, lo.y}, {hi.x, lo.y});
  fence({lo.x, hi.y}, {c.x - gate, hi.y});
  fence({c.x + gate, hi.y}, {hi.x, hi.y});
  fence({lo.x, lo.y}, {lo.x, c.y - gate});
  fence({lo.x, c.y + gate}, {lo.x, hi.y});
  fence({hi.x, lo.y}, {hi.x, c.y - gate});
  fence({hi.x, c.y + gate}, {hi.x, hi.y});
  // Trees on a jittered grid, off the paths; in the desert, cacti, dry shrubs and rocks
  // where the trees would stand (the same colliders, so one navigation mesh serves).
  MeshRef crown = Mesh::sphere(1.0f, 5, 8);
  MeshRef fir = Mesh::cone(1.0f, 1.0f, 8);
  bool desert = mode.plants == "cacti";
  Mesh cactus[2] = {townCactus(false), townCactus(true)};
  Mesh rock = townRock();
  for (float x = lo.x + 4; x < hi.x - 2; x += 7) {
    for (float z = lo.y + 4; z < hi.y - 2; z += 7) {
      Vec2 at{x + random.range(-2, 2), z + random.range(-2, 2)};
      if (std::abs(at.x - c.x) < 3.5f || std::abs(at.y - c.y) < 3.5f) continue;
      if (random.next() < 0.25f) continue;
      float size = random.range(0.8f, 1.3f);
      bool round = random.next() < 0.5f;
      townSolid(root, "Tree", {at.x, 1.2f * size, at.y}, {0.5f, 2.4f * size, 0.5f});
      if (desert) {
        if (!round) {
          batch.shape("Cactus", cactus[static_cast<int>(at.x) & 1], {at.x, 0.04f, at.y},
                      at.y * 11.0f);
          continue;
        }
        Mesh shrub = *crown;
        for (Vec3& v : shrub.vertices)
          v *= Vec3(1.3f, 0.8f, 1.3f) * size;
        shrub.recalculateNormals();
        batch.shape("Foliage", shrub, {at.x, 0.5f * size, at.y});
        batch.shape("Rock", rock, {at.x + 1.6f, 0.1f, at.y - 0.8f}, at.x * 7.0f);
        continue;
      }
      batch.box("Trunk", {at.x, 1.2f * size, at.y}, {0.35f, 2.4f * size, 0.35f});
      Mesh m = round ? *crown : *fir;
      Vec3 scale = round ? Vec3(2.2f, 2.0f, 2.2f) * size : Vec3(2.0f, 4.5f, 2.0f) * size;
      for (Vec3& v : m.vertices)
        v *= scale;
      m.recalculateNormals();
      batch.shape("Foliage", m, {at.x, (round ? 3.6f : 1.8f) * size, at.y});
    }
  }
}

}  // namespace

void buildTownBlocks(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                     GameObject* root) {
  for (std::size_t i = 0; i < town.blocks.size(); ++i) {
    const TownArea& b = town.blocks[i];
    TownRandom random(static_cast<std::uint32_t>(i) + 11u);
    if (b.kind == "park") {
      park(mode, batch, root, b, random);
      continue;
    }
    float depth = lookOf(b.kind).depth;
    float s = kSetback;
    // Fronts towards -Z and +Z run the whole length; the side rows fill in between.
    row(town, mode, batch, root, b, random, {0, -1}, b.min.x + s, b.max.x - s);
    if (b.max.y - b.min.y > 2 * (depth + s) + kGap)
      row(town, mode, batch, root, b, random, {0, 1}, b.min.x + s, b.max.x - s);
    float z0 = b.min.y + s + depth + kGap, z1 = b.max.y - s - depth - kGap;
    if (z1 - z0 > 6 && b.max.x - b.min.x > 2 * (depth + s) + kGap) {
      row(town, mode, batch, root, b, random, {-1, 0}, z0, z1);
      row(town, mode, batch, root, b, random, {1, 0}, z0, z1);
    }
  }
}

// Builds each landmark from fixed shapes. Which way one faces follows from the side of x = 0 it
// lies on. A kind without a branch here draws nothing.
void buildTownLandmarks(const TownData& town, TownMeshBatch& batch, GameObject* root) {
  for (const TownArea& l : town.landmarks) {
    Vec2 c = (l.min + l.max) * 0.5f, s = l.max - l.min;
    if (l.kind == "depot") {
      // A concrete yard open to the street, a shed at its back with an orange band.
      batch.flat("Yard", l.min, l.max, 0.04f);
      bool streetWest = l.min.x > 0;  // the yard opens towards the main street
      // The shed takes 45 % of the lot but at most 14 m: 9 m of a 20 m lot, 14 m of a 40 m one.
      // The rest stays open as the yard.
      float shedDepth = std::min(14.0f, s.x * 0.45f);
      float x0 = streetWest ? l.max.x - shedDepth : l.min.x;
      Vec3 center{x0 + shedDepth * 0.5f, 3.5f, c.y};
      batch.box("Wall_depot", center, {shedDepth, 7, s.y * 0.8f});
      batch.box("RoofFlat", center + Vec3(0, 3.7f, 0), {shedDepth + 0.6f, 0.4f, s.y * 0.8f + 0.6f});
      Vec3 n{streetWest ? -1.0f : 1.0f, 0, 0};
      // The middle of the shed's street wall, 3.5 m up. The 5 m door is moved down by 1 so that it
      // stands on the ground.
      Vec3 face = center + n * (shedDepth * 0.5f + 0.03f);
      batch.panel("Door", face + Vec3(0, -1, 0), n, s.y * 0.5f, 5);
      batch.panel("Band_depot", face + Vec3(0, 2.6f, 0), n, s.y * 0.8f, 1.0f);
      townSolid(root, "Depot", center, {shedDepth, 7, s.y * 0.8f});
      // A low fence along the yard's sides.
      for (float z : {l.min.y, l.max.y}) {
        batch.box("Fence", {c.x, 0.6f, z}, {s.x, 1.2f, 0.15f});
        townSolid(root, "Fence", {c.x, 0.6f, z}, {s.x, 1.2f, 0.15f});
      }
    } else if (l.kind == "paintShop") {
      batch.box("Wall_paint", {c.x, 4, c.y}, {s.x, 8, s.y});
      batch.box("RoofFlat", {c.x, 8.2f, c.y}, {s.x + 0.4f, 0.4f, s.y + 0.4f});
      // The front is the wall towards x = 0: +X for a lot wholly on the negative side, otherwise
      // -X.
      Vec3 n{l.max.x < 0 ? 1.0f : -1.0f, 0, 0};
      Vec3 face{l.max.x < 0 ? l.max.x + 0.03f : l.min.x - 0.03f, 0, c.y};
      batch.panel("Door", face + Vec3(0, 2.5f, 0), n, s.y * 0.5f, 5);
      batch.panel("Band_paint", face + Vec3(0, 6.5f, 0), n, s.y * 0.9f, 1.2f);
      batch.shape("Band_paint", *Mesh::cylinder(1.4f, 2.4f, 12), {c.x, 9.6f, c.y});
      townSolid(root, "PaintShop", {c.x, 4, c.y}, {s.x, 8, s.y});
    } else if (l.kind == "carWash") {
      // A canopy on four pillars with two brushes under it.
      const float h = 5.5f;
      // Each pillar has its own collider, which keeps the space between them open to drive
      // through. The canopy and brushes have none.
      for (float x : {l.min.x + 1, l.max.x - 1}) {
        for (float z : {l.min.y + 1, l.max.y - 1}) {
          batch.box("Wall_wash", {x, h * 0.5f, z}, {0.8f, h, 0.8f});
          townSolid(root, "CarWash", {x, h * 0.5f, z}, {0.8f, h, 0.8f});
        }
      }
      batch.box("Band_wash", {c.x, h + 0.3f, c.y}, {s.x, 0.6f, s.y});
      batch.flat("Yard", l.min, l.max, 0.04f);
      for (float x : {c.x - 3.0f, c.x + 3.0f})
        batch.shape("Brush", *Mesh::cylinder(0.7f, h - 0.6f, 10), {x, 0.1f, c.y});
    } else if (l.kind == "lifter") {
      // A yellow lifting crane: base, mast, boom reaching towards the street, hook.
      batch.flat("Yard", l.min, l.max, 0.04f);
      // The other parts are placed from the middle of the base, 0.75 m up, so their heights are
      // relative to that.
      Vec3 base{c.x - s.x * 0.2f, 0.75f, c.y};
      batch.box("Band_lifter", base, {4, 1.5f, 4});
      batch.box("Band_lifter", base + Vec3(0, 7.5f, 0), {1.2f, 14, 1.2f});
      float reach = s.x * 0.5f + 2;
      float dir = l.max.x < 0 ? 1.0f : -1.0f;
      // The boom passes the mast and the hook by 1 m each. A 20 m lot gives a reach of 12 and a
      // boom of 14, from -1 to 13.
      batch.box("Band_lifter", base + Vec3(dir * reach * 0.5f, 14.2f, 0), {reach + 2, 0.8f, 0.8f});
      batch.box("Lamp", base + Vec3(dir * reach, 10.5f, 0), {0.06f, 7, 0.06f});
      batch.box("Kerb", base + Vec3(dir * reach, 6.8f, 0), {1.2f, 0.6f, 1.2f});
      // One box 4 m wide stands for base and mast; the boom, cable and hook are not solid.
      townSolid(root, "Lifter", base + Vec3(0, 7, 0), {4, 14, 4});
    }
  }
}

}  // namespace ape
