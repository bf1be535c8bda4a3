#pragma once
// A ray segment against one box, answered without Bullet's GJK cast: a wheel's ray
// against the ground. Private to the .cpp files of platform/physics.
//
// Bullet's boxes are rounded: a core box (the half extents without the margin) grown by a
// sphere of the margin's radius. Where a face's flat part is entered, the rounded box and
// the sharp outer box have the same surface, so a slab test gives the exact entry (Bullet's
// GJK cast stops up to a millimetre short of it). Where an edge or corner is rounded, the
// answer is the sharp box's: two flush boxes make one flat road, and the rounding would
// give a wheel crossing their joint a dip and a tilted normal. A ray that starts inside
// the outer box is left to Bullet's own test.

#include <btBulletDynamicsCommon.h>

namespace ape::physics_detail {

enum class BoxRayAnswer {
  Miss,    // the segment does not reach the box
  Face,    // it enters a face's flat part: `fraction` and `normal` hold the entry
  Edge,    // it enters the sharp box where Bullet's is rounded: `fraction` is the entry on
           // the sharp box, `normal` that of the face there that faces the ray most
  Unsure,  // it starts inside the box: ask Bullet
};

struct BoxRayHit {
  btScalar fraction = 1;      // along the segment, 0 at `from`
  btVector3 normal{0, 0, 0};  // of the face entered, in world space
};

BoxRayAnswer rayAgainstBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                           const btVector3& to, BoxRayHit& hit);

}  // namespace ape::physics_detail
