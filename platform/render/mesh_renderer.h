#pragma once
// MeshRenderer: draws the object's mesh with a material.

#include <cstdint>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace ape {

class DrawList;
class Mesh;
class MeshFilter;
struct Anchor;
class Transform;

class MeshRenderer : public Behaviour {
 public:
  MaterialRef material;

  MeshRenderer() = default;
  // A copy draws the same material; its world pose is worked out afresh.
  MeshRenderer(const MeshRenderer& other) : Behaviour(other), material(other.material) {}

 protected:
  // Joins the runtime's live list of this type (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;

 private:
  friend class DrawList;
  // The world matrix and bounding sphere from the last frame; reused while the transform,
  // its parent and the mesh are unchanged.
  struct DrawCache {
    const MeshFilter* filter = nullptr;  // found once; trusted while its anchor holds it
    std::shared_ptr<Anchor> filterAnchor;
    const Transform* parent = nullptr;
    std::uint64_t stamp = 0;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    bool valid = false;
    Mat4 model{1.0f};
    Vec3 centre{0.0f};
    float radius = 0;
    bool flat = false;  // under 5 cm tall in the world (ground, road, markings): casts no shadow
    bool mirrored = false;  // a negative scale: the faces' winding is turned over
  };
  DrawCache drawCache_;
};

}  // namespace ape
