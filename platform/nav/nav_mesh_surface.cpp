/*
 * Turns the scene's static box colliders into a navigation mesh and hands it to the runtime's
 * NavWorld. Awake calls rebuild, which collects the geometry, hashes it with the settings and
 * looks for a stored mesh under that key, first in the cache folder, then in the shipped one,
 * before building. A mesh built here is saved to the cache folder when one is set. The result
 * replaces the world's mesh even when it is null, so a failed rebuild leaves no older mesh active.
 */
#include "platform/nav/nav_mesh_surface.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_modifier.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"

namespace ape {
namespace {

const NavMeshModifier* modifierOf(const GameObject& o) {
  return o.getComponentInParent<NavMeshModifier>();
}

}  // namespace

void NavMeshSurface::Awake() {
  rebuild();
}

NavGeometry NavMeshSurface::collect() const {
  NavGeometry geometry;
  float floorTop = transform().position().y + floorTopMax;
  for (BoxCollider* box : findObjectsOfType<BoxCollider>()) {
    if (!box->enabled() || box->isTrigger() || box->attachedRigidbody() != nullptr) continue;
    const GameObject& o = box->gameObject();
    const NavMeshModifier* mod = modifierOf(o);
    if (mod != nullptr && mod->mode == NavMeshModifier::Mode::Ignore) continue;
    Mat4 m = o.transform().localToWorldMatrix();
    bool walkable = false;
    if (mod != nullptr) {
      walkable = mod->mode == NavMeshModifier::Mode::Walkable;
    } else {
      // All eight corners go through the object's matrix, because rotation or scale can make any
      // of them the highest. With this surface at y 0 and floorTopMax 0.6, an unrotated, unscaled
      // box 1 m high is floor when centred at y 0 (top 0.5) and an obstacle when centred at 0.2
      // (top 0.7).
      Vec3 h = box->size() * 0.5f;
      float top = -1e30f;
      for (int i = 0; i < 8; ++i) {
        Vec3 c =
            box->center() + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        top = std::max(top, (m * Vec4(c, 1.0f)).y);
      }
      walkable = top <= floorTop;
    }
    geometry.addBox(m, box->center(), box->size(), walkable);
  }
  return geometry;
}

bool NavMeshSurface::rebuild() {
  auto started = std::chrono::steady_clock::now();
  NavGeometry geometry = collect();
  NavWorld& world = gameObject().runtime().state<NavWorld>();
  fromCache_ = false;
  if (geometry.empty()) {
    Log::warn("navigation mesh of '", name(), "': the scene has no static colliders");
    world.setMesh(nullptr);
    return false;
  }
  std::uint64_t key = geometry.hash(settings);
  std::filesystem::path file;
  std::shared_ptr<NavMesh> mesh;
  char fileName[40];
  // Zero padding gives 16 hex digits, so the name takes 28 characters and its terminator, within
  // the 40.
  std::snprintf(fileName, sizeof fileName, "navmesh-%016llx.bin",
                static_cast<unsigned long long>(key));
  std::string fault;
  if (!cacheFolder.empty()) {
    file = cacheFolder / fileName;
    mesh = NavMesh::load(file, key, settings, fault);
    // The cache is the game's own: a bad file in it is replaced by the build below.
    if (!mesh && !fault.empty()) {
      Log::warn("navigation mesh: the cached ", file.string(), " ", fault, "; building afresh");
    }
  }
  if (!mesh && !shippedFolder.empty()) {
    mesh = NavMesh::load(shippedFolder / fileName, key, settings, fault);
    if (!mesh && !fault.empty()) {
      Log::error("navigation mesh: the shipped ", (shippedFolder / fileName).string(), " ", fault,
                 "; building the mesh instead");
    }
  }
  // Must be set before the build below fills in mesh; a shipped mesh counts as cached too.
  fromCache_ = mesh != nullptr;
  if (!mesh) {
    mesh = NavMesh::build(geometry, settings);
    if (mesh && !file.empty() && !mesh->save(file)) {
      Log::warn("navigation mesh: could not write the cache ", file.string());
    }
  }
  if (!mesh) Log::warn("navigation mesh of '", name(), "': no walkable floor");
  world.setMesh(mesh);
  buildSeconds_ = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
  if (mesh) {
    Log::debug("navigation mesh: ", mesh->polygonCount(), " polygons in ",
               static_cast<int>(buildSeconds_ * 1000.0f), " ms", fromCache_ ? " (cached)" : "");
  }
  return mesh != nullptr;
}

}  // namespace ape
