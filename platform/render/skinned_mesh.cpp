/*
 * Merges rigid shapes into one skinned vertex set and measures its rest-pose box.
 */
#include "platform/render/skinned_mesh.h"

#include <algorithm>

namespace ape {

void SkinnedMesh::addPart(const Mesh& part, const Mat4& placement, int bone, const Color& color) {
  // Taken before any vertex is added: with 24 vertices present, the part's index 3 becomes 27.
  auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale; the placement must be
  // invertible.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(placement)));
  auto b = static_cast<std::uint8_t>(std::clamp(bone, 0, kMaxBones - 1));
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    vertices.push_back(Vec3(placement * Vec4(part.vertices[i], 1.0f)));
    Vec3 n = i < part.normals.size() ? part.normals[i] : Vec3(0, 1, 0);
    normals.push_back(glm::normalize(normalMat * n));
    colors.push_back(color);
    boneIndices.push_back({b, 0, 0, 0});
    boneWeights.emplace_back(1, 0, 0, 0);
  }
  for (std::uint32_t i : part.indices)
    indices.push_back(base + i);
}

Bounds SkinnedMesh::bounds() const {
  Bounds b;
  if (vertices.empty()) return b;
  // Starting from a real vertex keeps the origin out of the box.
  b.min = b.max = vertices.front();
  for (const Vec3& v : vertices) {
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  return b;
}

}  // namespace ape
