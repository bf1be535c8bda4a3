#pragma once
// SkinnedMesh: triangles whose vertices follow up to four bones each, with a colour per
// vertex so a whole character (skin, clothes, helmet) is one draw. Vertices are in the
// skeleton's rest pose; the GPU moves them with the bone matrices of the renderer.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace ape {

struct SkinnedMesh {
  static constexpr int kMaxBones = 32;

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<std::array<std::uint8_t, 4>> boneIndices;
  std::vector<Vec4> boneWeights;       // sum to 1
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise from outside

  // Appends `part` (a rigid shape) placed by `placement`, bound wholly to `bone`.
  void addPart(const Mesh& part, const Mat4& placement, int bone, const Color& color);
  Bounds bounds() const;
};

using SkinnedMeshRef = std::shared_ptr<const SkinnedMesh>;

}  // namespace ape
