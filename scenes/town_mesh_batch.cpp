/*
 * Gathers shapes as vertices and indices and finally hangs them in the scene. Each shape method
 * asks `mesh` for its target, picked in `entries_` by material key and by the region of the point
 * given, then appends to it, the flat faces through `quad`. Materials are declared before the
 * shapes that use them, and `build` comes last, since it makes objects only for the meshes filled
 * by then.
 */
#include "scenes/town_mesh_batch.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace ape {
namespace {

// At 90 degrees c is 0 and s is 1, so (0, 0, 1) becomes (1, 0, 0): +Z swings to +X.
Vec3 turned(const Vec3& v, float yaw) {
  float r = glm::radians(yaw);
  float c = std::cos(r), s = std::sin(r);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

}  // namespace

MaterialRef TownMeshBatch::material(const std::string& key, Color color, bool whole,
                                    const std::string& texture) {
  // Declaring a key again replaces its material but keeps the shapes already gathered under it.
  Entry& e = entries_[key];
  e.material = makeMaterial(key, color);
  e.material->texture = texture;
  e.whole = whole;
  return e.material;
}

Mesh& TownMeshBatch::mesh(const std::string& key, const Vec3& at) {
  auto it = entries_.find(key);
  // The missing key is declared in grey, so its shapes are kept and later ones find it without
  // another warning.
  if (it == entries_.end()) {
    Log::warn("town: no material \"", key, "\"; using grey");
    material(key, Color{0.5f, 0.5f, 0.5f, 1});
    it = entries_.find(key);
  }
  Entry& e = it->second;
  std::pair<int, int> region{0, 0};
  if (regionSize > 0 && !e.whole) {
    // A bare cast rounds towards zero: with regions of 50 m, x = -10 and x = 10 would both land in
    // 0, while floor gives -1 and 0 and keeps the regions equal in size.
    region = {static_cast<int>(std::floor(at.x / regionSize)),
              static_cast<int>(std::floor(at.z / regionSize))};
  }
  MeshRef& m = e.regions[region];
  if (!m) m = std::make_shared<Mesh>();
  return *m;
}

// The normal comes from a, b and c alone, so these must not lie on one line; d may repeat c, which
// leaves a triangle.
void TownMeshBatch::quad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // a, b, c, d counter-clockwise seen from the front.
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  // Taken before the corners go in, so that the indices count from this quad's first vertex.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
    m.indices.push_back(base + i);
}

void TownMeshBatch::box(const std::string& key, const Vec3& center, const Vec3& size, float yaw) {
  Mesh& m = mesh(key, center);
  Vec3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) {
    return center + turned({x * h.x, y * h.y, z * h.z}, yaw);
  };
  quad(m, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
  quad(m, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));      // +Z
  quad(m, p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1));  // -Z
  quad(m, p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1));      // +X
  quad(m, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));  // -X
  // Back faces are not drawn, so a box seen from below (a roof's overhang, a lamp's head)
  // needs its bottom.
  quad(m, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // bottom
}

void TownMeshBatch::flat(const std::string& key, Vec2 min, Vec2 max, float y) {
  quad(mesh(key, {(min.x + max.x) * 0.5f, y, (min.y + max.y) * 0.5f}), {min.x, y, min.y},
       {min.x, y, max.y}, {max.x, y, max.y}, {max.x, y, min.y});
}

void TownMeshBatch::panel(const std::string& key, const Vec3& center, const Vec3& normal,
                          float width, float height) {
  // A normal of +Z gives a side of +X, which makes the corners run counter-clockwise from the
  // front. A vertical normal would give a zero vector, which cannot be normalised.
  Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), normal)) * (width * 0.5f);
  Vec3 up{0, height * 0.5f, 0};
  quad(mesh(key, center), center - side - up, center + side - up, center + side + up,
       center - side + up);
}

void TownMeshBatch::gable(const std::string& key, const Vec3& base, Vec2 size, float height,
                          bool ridgeAlongX) {
  Mesh& m = mesh(key, base);
  float hx = size.x * 0.5f, hz = size.y * 0.5f;
  if (ridgeAlongX) {
    Vec3 r0 = base + Vec3(-hx, height, 0), r1 = base + Vec3(hx, height, 0);
    quad(m, base + Vec3(-hx, 0, hz), base + Vec3(hx, 0, hz), r1, r0);    // +Z slope
    quad(m, base + Vec3(hx, 0, -hz), base + Vec3(-hx, 0, -hz), r0, r1);  // -Z slope
    // Repeating the ridge point makes the quad's second triangle empty, leaving the triangular
    // gable.
    quad(m, base + Vec3(hx, 0, hz), base + Vec3(hx, 0, -hz), r1, r1);    // gable ends
    quad(m, base + Vec3(-hx, 0, -hz), base + Vec3(-hx, 0, hz), r0, r0);
  } else {
    Vec3 r0 = base + Vec3(0, height, -hz), r1 = base + Vec3(0, height, hz);
    quad(m, base + Vec3(hx, 0, hz), base + Vec3(hx, 0, -hz), r0, r1);    // +X slope
    quad(m, base + Vec3(-hx, 0, -hz), base + Vec3(-hx, 0, hz), r1, r0);  // -X slope
    quad(m, base + Vec3(-hx, 0, hz), base + Vec3(hx, 0, hz), r1, r1);
    quad(m, base + Vec3(hx, 0, -hz), base + Vec3(-hx, 0, -hz), r0, r0);
  }
  // The underside of the eaves, seen from the street.
  quad(m, base + Vec3(-hx, 0, -hz), base + Vec3(hx, 0, -hz), base + Vec3(hx, 0, hz),
       base + Vec3(-hx, 0, hz));
}

void TownMeshBatch::shape(const std::string& key, const Mesh& source, const Vec3& at, float yaw) {
  Mesh& m = mesh(key, at);
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (std::size_t i = 0; i < source.vertices.size(); ++i) {
    m.vertices.push_back(at + turned(source.vertices[i], yaw));
    // A vertex without a normal in the source gets one pointing up, so both lists stay equally
    // long.
    m.normals.push_back(i < source.normals.size() ? turned(source.normals[i], yaw) : Vec3(0, 1, 0));
  }
  for (std::uint32_t i : source.indices)
    m.indices.push_back(base + i);
}

std::map<std::string, std::vector<GameObject*>> TownMeshBatch::build(GameObject* parent) {
  std::map<std::string, std::vector<GameObject*>> objects;
  for (auto& [key, entry] : entries_) {
    for (auto& [region, mesh] : entry.regions) {
      // A mesh exists as soon as a shape asks for it, even if a source without indices then adds
      // nothing to draw.
      if (mesh->indices.empty()) continue;
      mesh->recalculateBounds();
      GameObject* o = GameObject::create(key, parent);
      o->addComponent<MeshFilter>(mesh);
      o->addComponent<MeshRenderer>().material = entry.material;
      objects[key].push_back(o);
    }
  }
  return objects;
}

std::size_t TownMeshBatch::vertexCount() const {
  std::size_t n = 0;
  for (const auto& [key, entry] : entries_) {
    for (const auto& [region, mesh] : entry.regions)
      n += mesh->vertices.size();
  }
  return n;
}

}  // namespace ape
