#pragma once
// NavMeshSurface: builds the scene's navigation mesh when the scene has loaded (its Awake
// runs once every object of the scene exists) and makes it the runtime's active mesh.
//
// Sources are the static, solid box colliders of active objects (no body, not triggers).
// A box whose top lies at most `floorTopMax` above this object is floor (roads, pavements,
// open ground); a taller one is an obstacle cut out of the floor (buildings, walls).
// NavMeshModifier on an object or an ancestor overrides that. With a cache folder the mesh
// is read from, or written to, "navmesh-<hash>.bin" there, the hash covering the geometry
// and the settings, so an unchanged town loads without a rebuild.

#include <filesystem>

#include "platform/core/behaviour.h"
#include "platform/nav/nav_mesh_settings.h"

namespace ape {

class NavGeometry;

class NavMeshSurface : public Behaviour {
 public:
  NavMeshSettings settings;
  float floorTopMax = 0.6f;           // m above this object
  std::filesystem::path cacheFolder;  // empty: always build
  // Meshes shipped with the game (read only), tried when the cache has none for this
  // geometry, so a first run does not build the mesh either; empty: none.
  std::filesystem::path shippedFolder;

  NavMeshSurface() = default;
  NavMeshSurface(const NavMeshSurface& other)
      : Behaviour(other),
        settings(other.settings),
        floorTopMax(other.floorTopMax),
        cacheFolder(other.cacheFolder),
        shippedFolder(other.shippedFolder) {}

  void Awake() override;

  // Collects the scene's geometry and builds (or loads) the mesh; true when one is active.
  bool rebuild();
  // The scene's colliders as navigation geometry, classified as above.
  NavGeometry collect() const;

  bool loadedFromCache() const { return fromCache_; }
  float buildSeconds() const { return buildSeconds_; }

 private:
  bool fromCache_ = false;
  float buildSeconds_ = 0;
};

}  // namespace ape
