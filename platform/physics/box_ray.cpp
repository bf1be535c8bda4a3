#include "platform/physics/box_ray.h"

#include <cmath>
#include <utility>

namespace ape::physics_detail {

BoxRayAnswer rayAgainstBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                           const btVector3& to, BoxRayHit& hit) {
  const btVector3 outer = box.getHalfExtentsWithMargin();
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  // The segment in the box's frame: the pose is rigid, so its inverse is the transposed
  // basis.
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 o = (from - pose.getOrigin()) * basis;
  const btVector3 d = (to - pose.getOrigin()) * basis - o;

  if (std::abs(o.x()) <= outer.x() && std::abs(o.y()) <= outer.y() &&
      std::abs(o.z()) <= outer.z()) {
    return BoxRayAnswer::Unsure;
  }

  // Slabs: the latest entry and the earliest exit over the three axes.
  btScalar enter = -BT_LARGE_FLOAT;
  btScalar leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == btScalar(0)) {
      if (std::abs(o[i]) > outer[i]) return BoxRayAnswer::Miss;
      continue;
    }
    btScalar near = (-outer[i] - o[i]) / d[i];
    btScalar far = (outer[i] - o[i]) / d[i];
    btScalar sign = -1;  // entering through the face on the negative side
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      axis = i;
      side = sign;
    }
    if (far < leave) leave = far;
  }
  // The start lies outside, so some slab is entered ahead of it; a segment that leaves a
  // slab before entering another, or ends short of the box, misses it.
  if (axis < 0 || enter <= 0 || enter > leave) return BoxRayAnswer::Miss;

  // Where the entry lies off the core on a second axis, Bullet's box is rounded there: its
  // ray test dips into the margin and tilts the normal by up to 90 degrees. A wheel meets
  // such an edge wherever two flush boxes join (pavement slabs, road tiles), and a tilted
  // normal turns the wheel's forward speed into compression. The wheel is answered by the
  // sharp box instead: the entry on the outer box, and of the faces meeting at the edge
  // the one that faces the ray most (the top for a wheel coming down onto it).
  const btVector3 p = o + d * enter;
  BoxRayAnswer answer = BoxRayAnswer::Face;
  btScalar facing = -d[axis] * side;
  for (int i = 0; i < 3; ++i) {
    if (i == axis || std::abs(p[i]) <= core[i]) continue;
    answer = BoxRayAnswer::Edge;
    btScalar sign = p[i] > 0 ? 1 : -1;
    if (-d[i] * sign > facing) {
      facing = -d[i] * sign;
      axis = i;
      side = sign;
    }
  }
  btVector3 local(0, 0, 0);
  local[axis] = side;
  hit.fraction = enter;
  hit.normal = basis * local;
  return answer;
}

}  // namespace ape::physics_detail
