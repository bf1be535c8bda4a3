#pragma once
// DrawList: what one frame draws, gathered on the CPU from the runtime's live lists
// (cameras, lights, mesh renderers) with no GL call, so tests and benchmarks can read it
// without a window. The GL renderer builds one per frame and draws it.
//
//   camera      the drawing camera (Camera::main), its matrices and the sky material
//   lights      the sun (first live directional light) and the lit point lights nearest
//               the camera, at most kMaxPointLights
//   opaque      meshes of opaque materials inside the view, nearest first, so the depth
//               test rejects hidden pixels before they are shaded; underlay materials
//               (the ground) after all the others
//   transparent meshes whose material colour has alpha below 1, farthest first
//   shadow      the sun's shadow map: an orthographic view along the sun over a square
//               around what the camera looks at, and the opaque meshes inside it (in
//               view or not, so a house behind the camera still shades the street);
//               a drawn mesh wholly outside that box is marked as receiving no shadow,
//               so its pixels skip the shadow-map lookup

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ape {

class Camera;
class MeshRenderer;
class Runtime;
class Transform;

struct DrawItem {
  const MeshRenderer* renderer = nullptr;
  const MeshRef* mesh = nullptr;  // the filter's shared mesh, valid until the frame ends
  const Mat4* model = nullptr;    // world matrix, kept by the renderer until the frame ends
  Color color = Color::white();
  const Material* material = nullptr;  // the renderer's, valid until the frame ends
  float distance = 0;                  // camera to bounds centre, metres
  bool pointLit = false;               // a lit point light reaches it
  bool shadowed = false;               // its bounds reach into the sun's shadow map
  bool mirrored = false;               // its world matrix turns the faces' winding over
};

struct PointLightItem {
  Vec3 position{0.0f};
  Vec3 color{0.0f};  // colour times intensity
  float range = 0;
};

class DrawList {
 public:
  static constexpr int kMaxPointLights = 8;

  // Gathers the frame for a viewport of `aspect` (width / height).
  void build(Runtime& runtime, float aspect);

  Camera* camera = nullptr;
  Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  Vec3 cameraPosition{0.0f};
  MaterialRef sky;

  Vec3 sunDirection{0.0f, -1.0f, 0.0f};
  Vec3 sunColor{0.0f};
  std::vector<PointLightItem> pointLights;

  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  int culled = 0;  // live renderers outside the view

  // Sun shadows: on when there is a lit sun. World to shadow-map clip space, the
  // half-width of the square it covers in metres, and the meshes drawn into it.
  bool shadows = false;
  Mat4 shadowViewProjection{1.0f};
  Vec3 shadowCentre{0.0f};
  float shadowRadius = 0;
  std::vector<DrawItem> shadowCasters;
  static constexpr int kShadowMapSize = 1024;

  std::size_t size() const { return opaque.size() + transparent.size(); }
  // Whether a sphere reaches into the camera's view.
  bool inView(const Vec3& centre, float radius) const;

 private:
  void gatherCamera(Runtime& runtime, float aspect);
  void gatherLights(Runtime& runtime);
  void gatherMeshes(Runtime& runtime);
  void sortFrontToBack(float farDistance);
  void fitShadow();

  std::array<Vec4, 6> viewPlanes_{};
  std::vector<DrawItem> scratch_;
  std::vector<std::uint32_t> bucketCounts_;
  std::vector<std::uint32_t> order_;
};

}  // namespace ape
