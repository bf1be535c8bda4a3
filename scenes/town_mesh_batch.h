#pragma once
// TownMeshBatch: gathers the town's static shapes into one mesh per material and region,
// so the town draws in a few calls however many buildings, dashes or trees it has, while
// the camera can still leave out the regions it does not see (and draw the near ones
// first). Shapes are added in world coordinates and go to the region of their centre;
// `build` makes one object per material and region with a shared mesh and a
// plain-coloured renderer.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ape {

class GameObject;

class TownMeshBatch {
 public:
  // Side of the square regions, metres; 0 puts each material in one mesh.
  float regionSize = 0;

  // Declares a material; shapes may only go to declared ones. A `whole` material is never
  // split into regions (the ground, which spans everything). `texture` names a procedural
  // detail map laid over the colour ("" for none). Returns the material, shared by every
  // mesh made of it.
  MaterialRef material(const std::string& key, Color color, bool whole = false,
                       const std::string& texture = "");

  // A box centred on `center`, turned `yaw` degrees about +Y; no bottom face.
  void box(const std::string& key, const Vec3& center, const Vec3& size, float yaw = 0);
  // A flat rectangle facing +Y at height `y`, from `min` to `max` on the ground plane.
  void flat(const std::string& key, Vec2 min, Vec2 max, float y);
  // A vertical quad facing `normal` (horizontal), centred on `center`.
  void panel(const std::string& key, const Vec3& center, const Vec3& normal, float width,
             float height);
  // A gable roof over a footprint centred on `base` (its eaves at base.y), ridge along X
  // when `ridgeAlongX`, else along Z.
  void gable(const std::string& key, const Vec3& base, Vec2 size, float height, bool ridgeAlongX);
  // Any mesh, moved to `at` and turned `yaw` degrees about +Y.
  void shape(const std::string& key, const Mesh& mesh, const Vec3& at, float yaw = 0);

  // One object per material and region that holds anything, under `parent`, by material.
  std::map<std::string, std::vector<GameObject*>> build(GameObject* parent);

  std::size_t vertexCount() const;

 private:
  struct Entry {
    MaterialRef material;
    bool whole = false;
    std::map<std::pair<int, int>, MeshRef> regions;
  };
  Mesh& mesh(const std::string& key, const Vec3& at);
  void quad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  std::map<std::string, Entry> entries_;
};

}  // namespace ape
