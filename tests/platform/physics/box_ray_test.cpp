// The slab test that answers wheel rays against boxes, held against Bullet's own GJK ray
// test: on a face's flat part it answers as Bullet does (to Bullet's millimetre); at a
// rounded edge it answers with the sharp box; where it is unsure it says so.

#include "platform/physics/box_ray.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace ape::physics_detail {
namespace {

struct BulletAnswer {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
};

// Bullet's answer, cast the way the wheels cast: the GJK ray-against-convex test.
BulletAnswer bulletRay(btBoxShape& box, const btTransform& pose, const btVector3& from,
                       const btVector3& to) {
  btCollisionObject object;
  object.setCollisionShape(&box);
  object.setWorldTransform(pose);
  btCollisionWorld::ClosestRayResultCallback ray(from, to);
  ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                  btTransform(btMatrix3x3::getIdentity(), to), &object, &box, pose,
                                  ray);
  return {ray.hasHit(), ray.m_closestHitFraction, ray.m_hitNormalWorld};
}

TEST(BoxRayTest, AnswersPlainCasesAndLeavesStartsInsideToBullet) {
  btBoxShape slab(btVector3(10, 1, 10));  // the top face at y = 1, a 4 cm margin
  const btTransform level = btTransform::getIdentity();
  btTransform tilted(btQuaternion(btVector3(1, 0, 0), 0.3f), btVector3(0, 0, 0));
  struct Case {
    const char* what;
    btTransform pose;
    btVector3 from, to;
    BoxRayAnswer answer;
  };
  const Case cases[] = {
      {"down onto the top face", level, {2, 2, 3}, {2, 0, 3}, BoxRayAnswer::Face},
      {"down onto a tilted top face", tilted, {2, 3, 1}, {2, 0, 1}, BoxRayAnswer::Face},
      {"up into the bottom face", level, {0, -3, 0}, {0, 0, 0}, BoxRayAnswer::Face},
      {"ending short of the face", level, {2, 2, 3}, {2, 1.2f, 3}, BoxRayAnswer::Miss},
      {"beside the box", level, {12, 2, 0}, {12, -2, 0}, BoxRayAnswer::Miss},
      {"level, above it", level, {-12, 1.5f, 0}, {12, 1.5f, 0}, BoxRayAnswer::Miss},
      {"away from it", level, {2, 2, 3}, {2, 4, 3}, BoxRayAnswer::Miss},
      {"starting inside", level, {2, 0.5f, 3}, {2, -0.5f, 3}, BoxRayAnswer::Unsure},
      {"onto the rounded edge", level, {9.99f, 2, 0}, {9.99f, 0, 0}, BoxRayAnswer::Edge},
  };
  for (const Case& c : cases) {
    BoxRayHit hit;
    BoxRayAnswer answer = rayAgainstBox(slab, c.pose, c.from, c.to, hit);
    EXPECT_EQ(answer, c.answer) << c.what;
    BulletAnswer bullet = bulletRay(slab, c.pose, c.from, c.to);
    if (answer == BoxRayAnswer::Miss) {
      EXPECT_FALSE(bullet.hit) << c.what;
    }
    if (answer == BoxRayAnswer::Face) {
      ASSERT_TRUE(bullet.hit) << c.what;
      EXPECT_NEAR(hit.fraction, bullet.fraction, 1e-3f) << c.what;
      EXPECT_NEAR(hit.normal.dot(bullet.normal), 1.0f, 1e-5f) << c.what;
    }
  }
  BoxRayHit top;
  ASSERT_EQ(rayAgainstBox(slab, level, {2, 2, 3}, {2, 0, 3}, top), BoxRayAnswer::Face);
  EXPECT_FLOAT_EQ(top.fraction, 0.5f);
  EXPECT_FLOAT_EQ(top.normal.y(), 1.0f);
}

// Two flush slabs, x < 0 and x > 0, their tops at y = 1: a wheel's ray anywhere across the
// joint meets a flat top at y = 1. Bullet's rounded boxes dip there by up to their margin,
// with the normal tilted toward the joint; a slanted ray that slips past the first slab's
// edge into the joint meets the second slab's side just under its top, and gets the top.
TEST(BoxRayTest, TheJointOfTwoFlushBoxesIsFlat) {
  btBoxShape slab(btVector3(5, 1, 5));
  const btTransform left(btMatrix3x3::getIdentity(), btVector3(-5, 0, 0));
  const btTransform right(btMatrix3x3::getIdentity(), btVector3(5, 0, 0));
  float worstTilt = 0;
  for (float x = -0.06f; x <= 0.06f; x += 0.005f) {
    const btVector3 from(x, 2, 0), to(x, 0, 0);
    BoxRayHit best;
    for (const btTransform* pose : {&left, &right}) {
      BoxRayHit hit;
      BoxRayAnswer answer = rayAgainstBox(slab, *pose, from, to, hit);
      if (answer == BoxRayAnswer::Miss) continue;
      ASSERT_NE(answer, BoxRayAnswer::Unsure) << "x " << x;
      if (hit.fraction < best.fraction) best = hit;
      BulletAnswer bullet = bulletRay(slab, *pose, from, to);
      if (bullet.hit) worstTilt = std::max(worstTilt, std::acos(std::min(bullet.normal.y(), 1.0f)));
    }
    EXPECT_NEAR(best.fraction, 0.5f, 1e-5f) << "x " << x;
    EXPECT_FLOAT_EQ(best.normal.y(), 1.0f) << "x " << x;
  }
  EXPECT_GT(worstTilt, 0.3f) << "Bullet's own test tilts the normal at the joint";

  btBoxShape apart(btVector3(4.999f, 1, 5));  // a joint 2 mm wide
  const btTransform nextApart(btMatrix3x3::getIdentity(), btVector3(5.001f, 0, 0));
  BoxRayHit side;
  // Crosses y = 1 at x = 1.5 mm, in the joint, and meets the side 1 cm under the top.
  ASSERT_EQ(rayAgainstBox(apart, nextApart, {-0.0485f, 2, 0}, {0.0515f, 0, 0}, side),
            BoxRayAnswer::Edge);
  EXPECT_FLOAT_EQ(side.normal.y(), 1.0f);
  EXPECT_NEAR(side.fraction, 0.505f, 1e-3f);
}

// Random boxes, poses and wheel-like rays: every face answer is a hit for Bullet at the same
// place, every miss a miss, and edge and unsure answers stay a small share.
TEST(BoxRayTest, AgreesWithBulletOverRandomRays) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int faces = 0;
  int unsure = 0;
  constexpr int kRays = 20000;
  for (int i = 0; i < kRays; ++i) {
    btBoxShape box(btVector3(0.5f + 3 * std::abs(u(rng)), 0.2f + 2 * std::abs(u(rng)),
                             0.5f + 3 * std::abs(u(rng))));
    btQuaternion turn(btVector3(u(rng), u(rng), u(rng)).normalized(), u(rng) * 3.1f);
    if (i % 4 == 0) turn = btQuaternion::getIdentity();
    btTransform pose(turn, btVector3(2 * u(rng), 2 * u(rng), 2 * u(rng)));
    btVector3 from(4 * u(rng), 1 + 3 * u(rng), 4 * u(rng));
    btVector3 to = from + btVector3(0.3f * u(rng), -1.05f, 0.3f * u(rng));

    BoxRayHit hit;
    BoxRayAnswer answer = rayAgainstBox(box, pose, from, to, hit);
    BulletAnswer bullet = bulletRay(box, pose, from, to);
    if (answer == BoxRayAnswer::Unsure || answer == BoxRayAnswer::Edge) {
      ++unsure;
      continue;
    }
    ASSERT_EQ(answer == BoxRayAnswer::Face, bullet.hit) << "ray " << i;
    if (answer == BoxRayAnswer::Miss) continue;
    ++faces;
    // Bullet's cast answers a ray that starts a few millimetres off a face with a hit at
    // its start; a wheel's ray starts a radius above the road. Farther out, Bullet stops
    // within its millimetre of the face.
    float length = (to - from).length();
    if (hit.fraction * length < 0.02f) continue;
    ASSERT_NEAR(hit.fraction * length, bullet.fraction * length, 1.5e-3f) << "ray " << i;
    ASSERT_NEAR(hit.normal.dot(bullet.normal), 1.0f, 1e-4f) << "ray " << i;
  }
  EXPECT_GT(faces, 500);
  EXPECT_LT(unsure, kRays / 10);
}

}  // namespace
}  // namespace ape::physics_detail
