#pragma once
// WheelRayMemo: the last answer of one wheel's suspension ray, with everything that decided
// it, so a wheel whose ray and ground are exactly as they were takes the answer again
// instead of running Bullet's exact ray test (a GJK cast, most of the cost of a ray).
// Private to the .cpp files of platform/physics.
//
// The answer is a function of the ray's two ends, the objects the broadphase finds along it
// that the ray's filter lets through (in the order it finds them), and for each of those its
// shape and pose. The memo is kept only when every such object is a box: a box's exact test
// depends on nothing but its half extents, margin and pose, which are all compared bit for
// bit. Anything else (a compound, a sphere, a mesh) is tested every step.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace ape::physics_detail {

struct WheelRayMemo {
  // An object the ray was tested against, and what decides its test.
  struct Candidate {
    const btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    btVector3 halfExtents;  // without the margin
    btScalar margin = 0;
  };

  bool valid = false;
  btVector3 from{0, 0, 0};
  btVector3 to{0, 0, 0};
  int mask = 0;
  std::vector<Candidate> candidates;

  // The ray's answer.
  btScalar fraction = 1;
  const btCollisionObject* hitObject = nullptr;
  btVector3 hitNormal{0, 0, 0};
  btVector3 hitPoint{0, 0, 0};
  int childIndex = -1;
};

}  // namespace ape::physics_detail
