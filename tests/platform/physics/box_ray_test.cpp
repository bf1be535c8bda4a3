// The slab test that answers wheel rays against boxes, held against Bullet's own GJK ray
// test: where it answers, it answers as Bullet does (to Bullet's millimetre), and where it
// is unsure it says so.

#include "platform/physics/box_ray.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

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

TEST(BoxRayTest, AnswersPlainCasesAndLeavesTheRoundedOnesToBullet) {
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
      {"onto the rounded edge", level, {9.99f, 2, 0}, {9.99f, 0, 0}, BoxRayAnswer::Unsure},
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

// Random boxes, poses and wheel-like rays: every face answer is a hit for Bullet at the same
// place, every miss a miss, and unsure answers stay a small share.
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
    if (answer == BoxRayAnswer::Unsure) {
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
