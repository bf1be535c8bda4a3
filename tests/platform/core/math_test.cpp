/*
 * Checks the math helpers on plain numbers first, then the Transform operations that build on the
 * same rotations and vectors. The conventions proved early, such as positive yaw turning forward
 * towards right, are what the expected positions in the later tests rest on. Transform tests
 * create a Runtime before their first GameObject. Results are compared within a small tolerance
 * because rotations bring rounding.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"

namespace ape::test {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, LerpClampsItsFraction) {
  struct Case {
    float a, b, t, want;
  };
  for (Case c :
       {Case{0, 10, 0.5f, 5}, Case{0, 10, -1, 0}, Case{0, 10, 2, 10}, Case{10, 0, 0.25f, 7.5f}}) {
    EXPECT_FLOAT_EQ(math::lerp(c.a, c.b, c.t), c.want) << c.a << " " << c.b << " " << c.t;
  }
  EXPECT_FLOAT_EQ(math::lerpUnclamped(0, 10, 2), 20);
}

TEST(MathTest, TowardMovesAtMostTheStep) {
  struct Case {
    float a, b, d, want;
  };
  // A step of 12 from 0 would pass 10, so it stops there, and from 10 down to 0 a step of 3 gives
  // 7.
  for (Case c : {Case{0, 10, 3, 3}, Case{0, 10, 12, 10}, Case{10, 0, 3, 7}, Case{5, 5, 1, 5},
                 Case{0, 2, 2, 2}}) {
    EXPECT_FLOAT_EQ(math::toward(c.a, c.b, c.d), c.want);
  }
  expectNear(math::toward(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), {0, 0, 4});
}

TEST(MathTest, DeltaAngleTakesTheShortWay) {
  EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20);
  // The raw difference is 340, and taking off a full turn leaves -20.
  EXPECT_FLOAT_EQ(math::deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::deltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(math::deltaAngle(0, 720 + 90), 90);
}

TEST(MathTest, EulerRoundTripsAndPositiveYawTurnsRight) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{350, 100, 5}, Vec3{45, 270, 180}}) {
    Vec3 back = math::toEuler(math::fromEuler(e));
    // Different Euler triples can describe one rotation, so the round trip compares the rotations
    // and not the three angles.
    EXPECT_LT(math::angle(math::fromEuler(back), math::fromEuler(e)), 0.01f);
  }
  expectNear(math::fromEuler(0, 90, 0) * math::kForward, math::kRight);
  expectNear(math::fromEuler(-90, 0, 0) * math::kForward, math::kUp);  // negative pitch looks up
}

TEST(MathTest, NlerpIsNormalisedAndClamped) {
  Quat a = math::fromEuler(0, 0, 0);
  Quat b = math::fromEuler(0, 90, 0);
  Quat half = math::nlerp(a, b, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  EXPECT_NEAR(math::toEuler(half).y, 45.0f, 1e-3f);
  EXPECT_LT(math::angle(math::nlerp(a, b, 3.0f), b), 0.01f);
  // A quaternion and its negation are the same rotation, so blending all the way to -b must still
  // land on b.
  EXPECT_LT(math::angle(math::nlerp(a, -b, 1.0f), b), 0.01f) << "short way round";
}

TEST(MathTest, LookRotationFacesTheDirection) {
  Quat q = math::lookRotation({1, 0, 1});
  expectNear(q * math::kForward, math::normalized(Vec3{1, 0, 1}));
  expectNear(q * math::kUp, math::kUp);
}

TEST(TransformTest, WorldPoseFollowsTheParentChain) {
  Runtime rt;
  GameObject* parent = GameObject::create("p");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setRotation(math::fromEuler(0, 90, 0));
  parent->transform().setLocalScale({2, 2, 2});
  GameObject* child = GameObject::create("c", parent);
  child->transform().setLocalPosition({0, 0, 1});
  // The local offset of 1 forward is doubled by the parent's scale and turned to the right by its
  // yaw, so 10 + 2 = 12.
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), math::kRight);

  child->transform().setPosition({10, 4, 0});
  // The child is now 4 above its parent, and dividing by the scale of 2 gives 2.
  expectNear(child->transform().localPosition(), {0, 2, 0});

  child->transform().setParent(nullptr);  // keeps the world pose
  expectNear(child->transform().position(), {10, 4, 0});
  expectNear(child->transform().lossyScale(), {2, 2, 2});
  child->transform().setParent(&parent->transform(), false);  // keeps the local pose
  expectNear(child->transform().localPosition(), {10, 4, 0});
}

TEST(TransformTest, RotateAroundMovesAndTurns) {
  Runtime rt;
  Transform& t = GameObject::create("t")->transform();
  t.setPosition({1, 0, 0});
  t.rotateAround({0, 0, 0}, math::kUp, 90);
  expectNear(t.position(), {0, 0, -1});
  expectNear(t.forward(), math::kRight);
  auto stamp = t.changeStamp();
  t.translate({0, 0, 1});
  EXPECT_NE(t.changeStamp(), stamp);
  // After the turn, forward is +x, so the step of 1 takes x from 0 to 1 and leaves z at -1.
  expectNear(t.position(), {1, 0, -1});  // translate is in local space
}

TEST(TransformTest, RefusesACycle) {
  Runtime rt;
  GameObject* a = GameObject::create("a");
  GameObject* b = GameObject::create("b", a);
  // Frees b from a first; otherwise the next line would itself ask for a loop.
  b->transform().setParent(nullptr);
  a->transform().setParent(&b->transform());
  b->transform().setParent(&a->transform());  // would make a loop
  EXPECT_EQ(a->transform().parent(), &b->transform());
  EXPECT_EQ(b->transform().parent(), nullptr);
}

}  // namespace
}  // namespace ape::test
