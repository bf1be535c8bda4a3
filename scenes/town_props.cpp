// Street furniture and the materials of the town: trees or cacti and lamps along the
// pavements, parked cars.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "scenes/town_mesh_batch.h"
#include "scenes/town_parts.h"

namespace ape {

namespace {

struct MaterialEntry {
  const char* key;
  Color color;
};

// The town's materials with their built-in colours; the ground and the foliage take the
// mode's.
std::vector<MaterialEntry> materialTable(const TownMode& mode) {
  return {
      {"Ground", mode.ground},
      {"Hills", mode.ground},
      {"Foliage", mode.foliage},
      {"Asphalt", {0.2f, 0.2f, 0.22f, 1}},
      {"Marking", {0.93f, 0.93f, 0.9f, 1}},
      {"Kerb", {0.58f, 0.58f, 0.56f, 1}},
      {"Pavement", {0.7f, 0.68f, 0.64f, 1}},
      {"Path", {0.74f, 0.66f, 0.52f, 1}},
      {"Yard", {0.6f, 0.6f, 0.6f, 1}},
      {"EdgeWall", {0.62f, 0.58f, 0.52f, 1}},
      {"EdgeCap", {0.5f, 0.47f, 0.43f, 1}},
      {"Trunk", {0.4f, 0.28f, 0.18f, 1}},
      {"Lamp", {0.24f, 0.26f, 0.3f, 1}},
      {"LampHead", {1.0f, 0.95f, 0.72f, 1}},
      {"Fence", {0.46f, 0.33f, 0.2f, 1}},
      {"Glass", {0.17f, 0.24f, 0.34f, 1}},
      {"Windows", {0.17f, 0.24f, 0.34f, 1}},
      {"Door", {0.22f, 0.18f, 0.15f, 1}},
      {"Awning", {0.75f, 0.2f, 0.18f, 1}},
      {"RoofTile", {0.56f, 0.24f, 0.18f, 1}},
      {"RoofFlat", {0.36f, 0.36f, 0.37f, 1}},
      {"Wall_houses0", {0.88f, 0.76f, 0.58f, 1}},
      {"Wall_houses1", {0.8f, 0.52f, 0.42f, 1}},
      {"Wall_houses2", {0.92f, 0.9f, 0.84f, 1}},
      {"Wall_shops0", {0.9f, 0.86f, 0.74f, 1}},
      {"Wall_shops1", {0.62f, 0.72f, 0.62f, 1}},
      {"Wall_shops2", {0.75f, 0.62f, 0.72f, 1}},
      {"Wall_offices0", {0.6f, 0.66f, 0.72f, 1}},
      {"Wall_offices1", {0.78f, 0.78f, 0.76f, 1}},
      {"Wall_warehouses0", {0.56f, 0.53f, 0.48f, 1}},
      {"Wall_warehouses1", {0.45f, 0.5f, 0.56f, 1}},
      {"Wall_depot", {0.85f, 0.85f, 0.82f, 1}},
      {"Band_depot", {0.95f, 0.55f, 0.1f, 1}},
      {"Wall_paint", {0.3f, 0.55f, 0.85f, 1}},
      {"Band_paint", {0.95f, 0.25f, 0.55f, 1}},
      {"Wall_wash", {0.85f, 0.88f, 0.9f, 1}},
      {"Band_wash", {0.2f, 0.75f, 0.85f, 1}},
      {"Brush", {0.15f, 0.35f, 0.9f, 1}},
      {"Band_lifter", {1.0f, 0.78f, 0.1f, 1}},
      {"Car0", {0.78f, 0.12f, 0.1f, 1}},
      {"Car1", {0.15f, 0.3f, 0.68f, 1}},
      {"Car2", {0.88f, 0.88f, 0.86f, 1}},
      {"Tyre", {0.06f, 0.06f, 0.06f, 1}},
      {"Cactus", {0.3f, 0.46f, 0.28f, 1}},
      {"Rock", {0.55f, 0.5f, 0.44f, 1}},
  };
}

}  // namespace

bool isTownMaterial(const std::string& name) {
  for (const MaterialEntry& e : materialTable(TownMode{})) {
    if (name == e.key) return true;
  }
  return false;
}

void addTownMaterials(TownMeshBatch& batch, const TownData& town, const TownMode& mode) {
  for (const MaterialEntry& e : materialTable(mode)) {
    // The hills beyond the wall are of the ground's stuff, in a mesh of their own: the
    // flat ground then casts no shadow, while the hills still may.
    std::string_view key = std::string_view(e.key) == "Hills" ? "Ground" : e.key;
    Color color = e.color;
    std::string texture;
    if (auto it = town.materials.find(std::string(key)); it != town.materials.end()) {
      // The mode's own colours of the ground and the foliage stay.
      if (it->second.color && key != "Ground" && key != "Foliage") color = *it->second.color;
      texture = it->second.texture;
    }
    // Then the mode's own colours and detail maps.
    if (auto it = mode.materials.find(std::string(key)); it != mode.materials.end()) {
      if (it->second.color && key != "Ground" && key != "Foliage") color = *it->second.color;
      if (!it->second.texture.empty()) texture = it->second.texture;
    }
    if (key == "Ground" && !mode.groundTexture.empty()) texture = mode.groundTexture;
    if (key == "Foliage" && !mode.foliageTexture.empty()) texture = mode.foliageTexture;
    // The ground lies under the streets, pavements and yards: it is drawn after them.
    MaterialRef made = batch.material(e.key, color, key == "Ground", townTexture(texture));
    made->underlay = key == "Ground";
    // The buildings' windows are panels a few centimetres off their walls: the walls
    // cast the shadow (the parked cars' cabins, of "Glass", still cast theirs).
    made->castsShadows = key != "Windows";
  }
}

namespace {

// `part` scaled and moved into `into`.
void append(Mesh& into, const Mesh& part, const Vec3& scale, const Vec3& offset) {
  auto base = static_cast<std::uint32_t>(into.vertices.size());
  for (const Vec3& v : part.vertices)
    into.vertices.push_back(v * scale + offset);
  for (std::uint32_t i : part.indices)
    into.indices.push_back(base + i);
}

}  // namespace

Mesh townCactus(bool twoArms) {
  MeshRef column = Mesh::cylinder(1.0f, 1.0f, 7);
  MeshRef tip = Mesh::sphere(1.0f, 3, 7);
  Mesh m;
  append(m, *column, {0.3f, 3.0f, 0.3f}, {0, 1.5f, 0});
  append(m, *tip, {0.3f, 0.3f, 0.3f}, {0, 3.0f, 0});
  for (float side : twoArms ? std::vector<float>{1, -1} : std::vector<float>{1}) {
    float y = side > 0 ? 1.3f : 1.7f;  // the arms branch at different heights
    append(m, *column, {0.5f, 0.2f, 0.2f}, {side * 0.45f, y, 0});
    append(m, *column, {0.2f, 1.1f, 0.2f}, {side * 0.7f, y + 0.45f, 0});
    append(m, *tip, {0.2f, 0.2f, 0.2f}, {side * 0.7f, y + 1.0f, 0});
  }
  m.recalculateNormals();
  return m;
}

Mesh townRock() {
  Mesh m = *Mesh::sphere(0.5f, 3, 6);
  for (Vec3& v : m.vertices)
    v *= Vec3(1.0f, 0.6f, 0.8f);
  m.recalculateNormals();
  return m;
}

void buildTownProps(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                    GameObject* root) {
  float hw = town.roadWidth * 0.5f;
  float outer = hw + town.pavement;
  MeshRef crown = Mesh::sphere(1.6f, 5, 8);
  bool cacti = mode.plants == "cacti";
  Mesh cactus[2] = {townCactus(false), townCactus(true)};
  int planted = 0;
  // Trees near the outer edge of the pavements, lamps near the kerb, alternating sides.
  for (const TownStreet& s : town.streets) {
    Vec2 a = town.junctionAt(s.from), b = town.junctionAt(s.to);
    Vec2 d = glm::normalize(b - a), n{-d.y, d.x};
    float length = glm::length(b - a);
    float k = town.kerbHeight;
    for (float t = outer + 8; t < length - outer - 6; t += 22) {
      for (float side : {1.0f, -1.0f}) {
        Vec2 p = a + d * t + n * (side * (outer - 0.8f));
        if (cacti) {
          batch.shape("Cactus", cactus[planted % 2], {p.x, k, p.y}, 37.0f * planted);
        } else {
          batch.box("Trunk", {p.x, k + 1.2f, p.y}, {0.3f, 2.4f, 0.3f});
          batch.shape("Foliage", *crown, {p.x, k + 3.6f, p.y});
        }
        ++planted;
        townSolid(root, "Tree", {p.x, k + 1.2f, p.y}, {0.4f, 2.4f, 0.4f});
      }
    }
    int index = 0;
    for (float t = outer + 19; t < length - outer - 4; t += 30, ++index) {
      float side = index % 2 == 0 ? 1.0f : -1.0f;
      Vec2 p = a + d * t + n * (side * (hw + 0.7f));
      Vec2 arm = -n * side;
      batch.box("Lamp", {p.x, k + 2.75f, p.y}, {0.16f, 5.5f, 0.16f});
      batch.box("Lamp", {p.x + arm.x * 0.7f, k + 5.45f, p.y + arm.y * 0.7f},
                {std::abs(arm.x) * 1.4f + 0.1f, 0.1f, std::abs(arm.y) * 1.4f + 0.1f});
      batch.box("LampHead", {p.x + arm.x * 1.3f, k + 5.3f, p.y + arm.y * 1.3f}, {0.5f, 0.2f, 0.5f});
      townSolid(root, "Lamp", {p.x, k + 2.75f, p.y}, {0.2f, 5.5f, 0.2f});
    }
  }
  // Parked cars: a body, a glass cabin and four wheels, with one collider each.
  for (std::size_t i = 0; i < town.parkedCars.size(); ++i) {
    const TownParkedCar& car = town.parkedCars[i];
    float yaw = car.yaw;
    float r = glm::radians(yaw);
    Vec3 fwd{std::sin(r), 0, std::cos(r)}, right{std::cos(r), 0, -std::sin(r)};
    Vec3 at{car.at.x, 0, car.at.y};
    std::string body = "Car" + std::to_string(i % 3);
    batch.box(body, at + Vec3(0, 0.65f, 0), {1.8f, 0.7f, 4.2f}, yaw);
    batch.box("Glass", at + Vec3(0, 1.3f, 0) - fwd * 0.2f, {1.6f, 0.6f, 2.2f}, yaw);
    for (float f : {1.35f, -1.35f}) {
      for (float side : {0.85f, -0.85f})
        batch.box("Tyre", at + fwd * f + right * side + Vec3(0, 0.33f, 0), {0.3f, 0.66f, 0.66f},
                  yaw);
    }
    townSolid(root, "ParkedCar", at + Vec3(0, 0.8f, 0), {1.8f, 1.6f, 4.2f}, yaw);
  }
}

}  // namespace ape
