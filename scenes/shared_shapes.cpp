#include "scenes/shared_shapes.h"

#include <map>
#include <memory>
#include <tuple>

namespace ape {
namespace {

enum class Kind { Box, Sphere, Cylinder, Cone, Torus };
using Key = std::tuple<Kind, float, float, float, int, int>;

// The shape of `key`, made by `make` unless one is still in use. Entries only point at the
// meshes, so a shape no object draws any more is freed with its last object.
template <class Make>
MeshRef shared(const Key& key, Make make) {
  static std::map<Key, std::weak_ptr<Mesh>> made;
  std::weak_ptr<Mesh>& slot = made[key];
  if (MeshRef mesh = slot.lock()) return mesh;
  MeshRef mesh = make();
  slot = mesh;
  return mesh;
}

}  // namespace

MeshRef SharedShapes::box(const Vec3& size) {
  return shared({Kind::Box, size.x, size.y, size.z, 0, 0}, [&] { return Mesh::box(size); });
}

MeshRef SharedShapes::sphere(float radius, int rings, int segments) {
  return shared({Kind::Sphere, radius, 0, 0, rings, segments},
                [&] { return Mesh::sphere(radius, rings, segments); });
}

MeshRef SharedShapes::cylinder(float radius, float height, int segments) {
  return shared({Kind::Cylinder, radius, height, 0, segments, 0},
                [&] { return Mesh::cylinder(radius, height, segments); });
}

MeshRef SharedShapes::cone(float radius, float height, int segments) {
  return shared({Kind::Cone, radius, height, 0, segments, 0},
                [&] { return Mesh::cone(radius, height, segments); });
}

MeshRef SharedShapes::torus(float radius, float tube, int segments, int sides) {
  return shared({Kind::Torus, radius, tube, 0, segments, sides},
                [&] { return Mesh::torus(radius, tube, segments, sides); });
}

}  // namespace ape
