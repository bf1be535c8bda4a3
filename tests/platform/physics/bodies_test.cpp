// Bodies, static colliders, ray casts, layers and collision reports.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "contact_spy.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Drives the physics layer through small scenes and checks what game code can observe: ray hits,
// transforms, velocities and collision callbacks. A test builds its objects inside a TestWorld,
// may advance frames so that fixed 0.02 s steps run, then changes something and reads the result
// back. Ray casts made straight after a change show that queries see it without waiting for a
// step, while falling crates show what the steps themselves do. Tests whose cases must not disturb
// each other build a separate world per case. Expected values are worked out from box sizes and
// from gravity of 9.81.
struct BodiesTest : ::testing::Test {
  TestWorld world;
};

// Three solid tops are stacked under one downward ray, so the mask alone decides the answer. From
// y = 10 the tops at 3, 1 and 0 give distances 7, 9 and 10; with layers 0 and 9 both allowed, the
// nearer Low wins over Ground.
TEST_F(BodiesTest, RayCastsPickTheClosestColliderOfTheMaskedLayers) {
  GameObject* high = nullptr;  // layer 8, top face at y = 3
  GameObject* low = nullptr;   // layer 9, top face at y = 1
  world.build([&] {
    makeGround();
    high = makeBox("High", Vec3(0, 2.5f, 0), Vec3(1, 1, 1), 0.0f);
    high->setLayer(8);
    low = makeBox("Low", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 10.0f, true);
    low->setLayer(9);
    // Its top is at 6.5, above the other boxes, so a default cast that counted triggers would stop
    // here at 3.5 instead of reaching High.
    makeTriggerBox("Mist", Vec3(0, 6, 0), Vec3(3, 1, 3));
  });
  world.frame();
  struct Case {
    std::uint32_t mask;
    const char* hit;
    float distance;  // from y = 10
  } cases[] = {
      {Physics::kAllLayers, "High", 7.0f},  {1u << 9, "Low", 9.0f},    {1u << 0, "Ground", 10.0f},
      {(1u << 0) | (1u << 9), "Low", 9.0f}, {1u << 12, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 3 on purpose: distances must still come back in world units, 7 to
    // High rather than a third of that.
    bool found = Physics::raycast(Vec3(0, 10, 0), Vec3(0, -3, 0), hit, 50.0f, c.mask);
    ASSERT_EQ(found, c.hit != nullptr) << "mask " << c.mask;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  }
  RaycastHit hit;
  // Six units down from y = 10 ends at y = 4, one short of High's top at 3. The ray does cross
  // Mist, so a miss also shows that triggers are skipped by default.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 6.0f)) << "too short";
  ASSERT_TRUE(
      Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 50.0f, Physics::kAllLayers, true));
  EXPECT_EQ(hit.collider->gameObject().name(), "Mist") << "triggers only on request";
  ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 50.0f, 1u << 9));
  EXPECT_EQ(hit.rigidbody(), low->getComponent<Rigidbody>());
}

TEST_F(BodiesTest, EveryShapeIsWhereItsSizeCentreScaleAndAxisPutIt) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> make;
    Vec3 from;
    Vec3 direction;
    // Ten minus the shape's half extent along the ray, plus any offset. The centred box tops out
    // at 1 + 0.5 = 1.5, giving 8.5; the sphere's radius 0.5 doubles with the scale, giving 9. A
    // capsule's height of 3 includes its round caps, so it reaches 1.5 from the centre. The turned
    // box presents its 4-long side along Z, giving 10 - 2 = 8; unturned it would give 9.5.
    float distance;
  } cases[] = {
      {"box with centre",
       [](GameObject* o) { o->addComponent<BoxCollider>(Vec3(2, 1, 2)).setCenter(Vec3(0, 1, 0)); },
       Vec3(0, 10, 0), Vec3(0, -1, 0), 8.5f},
      {"scaled sphere",
       [](GameObject* o) {
         o->transform().setLocalScale(Vec3(2.0f));
         o->addComponent<SphereCollider>(0.5f);
       },
       Vec3(0, 10, 0), Vec3(0, -1, 0), 9.0f},
      {"upright capsule", [](GameObject* o) { o->addComponent<CapsuleCollider>(0.5f, 3.0f); },
       Vec3(0, 10, 0), Vec3(0, -1, 0), 8.5f},
      {"capsule along X, from the side",
       [](GameObject* o) {
         o->addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Axis::X);
       },
       Vec3(10, 0, 0), Vec3(-1, 0, 0), 8.5f},
      {"turned box",
       [](GameObject* o) {
         o->transform().setRotation(math::fromEuler(0, 90, 0));
         o->addComponent<BoxCollider>(Vec3(4, 1, 1));
       },
       Vec3(0, 0, 10), Vec3(0, 0, -1), 8.0f},
  };
  for (const Case& c : cases) {
    // A fresh world per case keeps an earlier shape from standing in the way of the next ray.
    TestWorld w;
    w.build([&] { c.make(GameObject::create(c.name)); });
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(c.from, c.direction, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.name;
    EXPECT_EQ(hit.collider->gameObject().name(), c.name);
  }
}

TEST_F(BodiesTest, ChangingAnObjectsLayerMovesItToThatLayer) {
  GameObject* post = nullptr;
  GameObject* cart = nullptr;
  world.build([&] {
    post = makeBox("Post", Vec3(0, 0, 5), Vec3(1, 1, 1), 0.0f);
    cart = makeBox("Cart", Vec3(0, 0, 10), Vec3(1, 1, 1), 10.0f, true);
  });
  world.frame();
  // The layers change after a frame has run, so both bodies are already in the physics world under
  // their old layer. The casts below follow with no frame between, and must use the new one.
  post->setLayer(3);
  cart->setLayer(4);
  RaycastHit hit;
  // Post stands at z = 5, in front of Cart at z = 10, so Cart is found only if Post has really
  // left the masked layer.
  ASSERT_TRUE(Physics::raycast(Vec3(0.0f), Vec3(0, 0, 1), hit, 50.0f, 1u << 4));
  EXPECT_EQ(hit.collider->gameObject().name(), "Cart");
  ASSERT_TRUE(Physics::raycast(Vec3(0.0f), Vec3(0, 0, 1), hit, 50.0f, 1u << 3));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  // Nothing may remain on layer 0 along this ray. This overload returns an optional in place of
  // filling a hit.
  EXPECT_FALSE(Physics::raycast(Vec3(0.0f), Vec3(0, 0, 1), 50.0f, 1u << 0).has_value());
  std::optional<RaycastHit> far = Physics::raycast(Vec3(0.0f), Vec3(0, 0, 1), 50.0f, 1u << 4);
  ASSERT_TRUE(far.has_value());
  EXPECT_NEAR(far->distance, 9.5f, 0.01f);
}

TEST_F(BodiesTest, MovedStaticCollidersAreFoundWhereTheyNowAre) {
  GameObject* wall = nullptr;
  world.build([&] { wall = makeBox("Wall", Vec3(0, 0, 5), Vec3(2, 2, 0.5f), 0.0f); });
  world.frame();
  // No frame runs before the cast. The wall is 0.5 deep, so its near face is at 9 - 0.25 = 8.75; a
  // stale position would answer 4.75.
  wall->transform().setPosition(Vec3(0, 0, 9));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 8.75f, 0.01f);
}

// A static collider is synced only when its transform reports a move: every way of
// moving it, or an ancestor, must reach Bullet, before a query and across steps.
TEST_F(BodiesTest, StaticCollidersFollowEveryKindOfMoveAcrossQueriesAndSteps) {
  GameObject* base = nullptr;
  GameObject* holder = nullptr;
  GameObject* wall = nullptr;
  GameObject* other = nullptr;
  world.build([&] {
    base = GameObject::create("Base");
    holder = GameObject::create("Holder", base);
    wall = makeBox("Wall", Vec3(0, 0, 5), Vec3(2, 2, 0.5f), 0.0f);
    wall->transform().setParent(&holder->transform());
    other = GameObject::create("Other");
  });
  world.frame();
  Collider* collider = wall->getComponent<Collider>();
  Transform& t = wall->transform();
  struct Step {
    const char* name;
    std::function<void()> move;
    // World z of the wall's centre after the move; the ray from the origin meets the near face
    // 0.25 before it.
    float wallZ;
  };
  // The steps build on each other, so their order matters. The wall's local z is 7 when holder
  // moves to 2, giving 9; base at -3 then gives 6. Under other, local 6 plus 4 gives 10, placing
  // it at 12 and then 8 leaves local 8 and then 4, and detaching with local kept ends at world z
  // 4.
  const Step steps[] = {
      {"the wall itself", [&] { t.setPosition(Vec3(0, 0, 9)); }, 9},
      {"again", [&] { t.setPosition(Vec3(0, 0, 7)); }, 7},
      {"its parent", [&] { holder->transform().setLocalPosition(Vec3(0, 0, 2)); }, 9},
      {"its grandparent", [&] { base->transform().setPosition(Vec3(0, 0, -3)); }, 6},
      {"to another parent, world kept", [&] { t.setParent(&other->transform()); }, 6},
      {"the new parent", [&] { other->transform().setPosition(Vec3(0, 0, 4)); }, 10},
      {"the old parent (no longer its)",
       [&] { holder->transform().setLocalPosition(Vec3(0, 0, 30)); }, 10},
      {"a layer set elsewhere the same frame",
       [&] {
         // By now base is no ancestor of the wall; its layer change must not hide the wall's own
         // move made in the same frame.
         base->setLayer(5);
         t.setPosition(Vec3(0, 0, 12));
       },
       12},
      {"while its collider is off",
       [&] {
         // A move made while the collider is disabled has to be picked up when it is enabled
         // again.
         collider->setEnabled(false);
         t.setPosition(Vec3(0, 0, 8));
         collider->setEnabled(true);
       },
       8},
      {"detached, local kept", [&] { t.setParent(nullptr, false); }, 4},
  };
  for (const Step& step : steps) {
    step.move();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit)) << step.name;
    EXPECT_NEAR(hit.distance, step.wallZ - 0.25f, 0.01f) << step.name << ", at once";
    // The second cast, after a frame, catches a step that would put the collider back or lose the
    // move.
    world.frame();
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit)) << step.name;
    EXPECT_NEAR(hit.distance, step.wallZ - 0.25f, 0.01f) << step.name << ", a frame on";
  }
}

// The same drop is run twice, with the pair ignored and then restored. Ground is on neither layer
// 8 nor 9, so it catches the crate at 0.5, half its height, in the first run; in the second it
// rests on the shelf's top at 2.1, with its centre at 2.6.
TEST_F(BodiesTest, IgnoredLayerPairsPassThroughEachOther) {
  GameObject* crate = nullptr;
  world.build([&] {
    makeGround();
    makeBox("Shelf", Vec3(0, 2, 0), Vec3(4, 0.2f, 4), 0.0f)->setLayer(8);
    crate = makeBox("Crate", Vec3(0, 4, 0), Vec3(1, 1, 1), 10.0f);
    crate->setLayer(9);
  });
  Physics::ignoreLayerCollision(8, 9);
  // Asked in the opposite order from the call above, since the setting belongs to the pair and not
  // to a direction.
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
  world.seconds(2.0f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f) << "fell through the shelf";

  Physics::ignoreLayerCollision(8, 9, false);
  crate->transform().setPosition(Vec3(0, 4, 0));
  // Moving the transform alone is not relied on to stop the body; clearing the velocity makes the
  // second drop start from rest.
  crate->getComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
  world.seconds(2.0f);
  EXPECT_NEAR(crate->transform().position().y, 2.6f, 0.03f) << "lands on the shelf";
}

// Both sides of one impact are recorded, and each report is told from its receiver's side: the
// other object, a normal pointing toward the receiver, and the receiver's velocity relative to the
// other. Normal and velocity therefore have opposite signs in the two reports.
TEST_F(BodiesTest, ACollisionReportsContactPointNormalAndRelativeVelocity) {
  GameObject* ground = nullptr;
  GameObject* crate = nullptr;
  world.build([&] {
    ground = makeGround();
    crate = makeBox("Crate", Vec3(0, 5.5f, 0), Vec3(1, 1, 1), 10.0f);
  });
  // The spies go on before any time passes, so the first touch cannot be missed.
  auto& groundSpy = ground->addComponent<ContactSpy>();
  auto& crateSpy = crate->addComponent<ContactSpy>();
  world.seconds(2.0f);

  ASSERT_EQ(crateSpy.hits.size(), 1u) << "one enter, then stays";
  ASSERT_EQ(groundSpy.hits.size(), 1u);
  EXPECT_GT(crateSpy.count("touch"), 10);
  const Collision& c = crateSpy.hits[0];
  EXPECT_EQ(&c.gameObject(), ground);
  EXPECT_EQ(&c.root(), &ground->transform());
  EXPECT_EQ(c.rigidbody, nullptr);
  // The crate's underside starts at y = 5, so it falls 5 m and lands at about 9.9 m/s. The 0.4
  // tolerance covers the fixed steps, each of which adds about 0.2 m/s.
  float impact = std::sqrt(2 * 9.81f * 5.0f);
  EXPECT_NEAR(c.relativeVelocity.y, -impact, 0.4f);
  ASSERT_FALSE(c.contacts.empty());
  for (const ContactPoint& p : c.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    EXPECT_LE(std::abs(p.point.x), 0.55f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "from the ground toward the crate";
    // Zero or negative separation means touching or overlapping.
    EXPECT_LE(p.separation, 0.0f);
  }
  const Collision& g = groundSpy.hits[0];
  EXPECT_EQ(&g.gameObject(), crate);
  EXPECT_EQ(g.rigidbody, crate->getComponent<Rigidbody>());
  EXPECT_NEAR(g.relativeVelocity.y, impact, 0.4f);
  EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(BodiesTest, AContactThatComesAndGoesIsOneEnterUntilTheBodiesPart) {
  GameObject* crate = nullptr;
  world.build([&] {
    makeGround();
    crate = makeBox("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 10.0f);
  });
  auto& spy = crate->addComponent<ContactSpy>();
  world.seconds(1.0f);
  ASSERT_EQ(spy.hits.size(), 1u);
  // Raises the crate and clears its velocity, so the gap lasts just as long as a free fall from
  // that height: about 0.06 s for 0.02 m and 0.64 s for 2 m.
  auto lift = [&](float by) {
    crate->transform().setPosition(crate->transform().position() + Vec3(0, by, 0));
    crate->getComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
  };
  lift(0.02f);  // apart for three steps, as a resting contact's jitter
  world.seconds(1.0f);
  EXPECT_EQ(spy.hits.size(), 1u) << "the same contact";
  lift(2.0f);  // apart for 0.6 s
  world.seconds(1.5f);
  EXPECT_EQ(spy.hits.size(), 2u) << "landing again is a new hit";
}

TEST_F(BodiesTest, ForceModesChangeVelocityByTheirRules) {
  // Over one 0.02 s step a 4 kg body gets 2 m/s from each of these.
  struct Case {
    ForceMode mode;
    // Worked for 4 kg and 0.02 s: a force gives 400 * 0.02 / 4, an acceleration 100 * 0.02, an
    // impulse 8 / 4, and a velocity change is taken as it is.
    float amount;
  } cases[] = {{ForceMode::Force, 400.0f},
               {ForceMode::Acceleration, 100.0f},
               {ForceMode::Impulse, 8.0f},
               {ForceMode::VelocityChange, 2.0f}};
  for (const Case& c : cases) {
    TestWorld w;
    Rigidbody* rb = nullptr;
    w.build([&] {
      GameObject* o = makeBox("Puck", Vec3(0.0f), Vec3(1, 1, 1), 4.0f);
      rb = o->getComponent<Rigidbody>();
      rb->setUseGravity(false);
    });
    rb->AddForce(Vec3(c.amount, 0, 0), c.mode);
    w.frames(2);  // exactly one physics step
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f) << static_cast<int>(c.mode);
    // These frames cover 0.05 s, so at least two more steps run; a force that stayed on would
    // bring the speed to 6 m/s or more.
    w.frames(3);  // a force lasts one step only
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f) << static_cast<int>(c.mode);
  }
}

// Data flows both ways: steps write the falling body's pose to the transform, and a transform set
// by game code must move the body. If the write-back won instead, x would return to 0.
TEST_F(BodiesTest, DynamicBodiesWriteBackAndJumpWhenGameCodeMovesThem) {
  GameObject* crate = nullptr;
  world.build([&] {
    makeGround();
    crate = makeBox("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1), 10.0f);
  });
  world.seconds(0.5f);
  // Half a second of fall is about 1.2 m, from 3 down to roughly 1.8.
  EXPECT_LT(crate->transform().position().y, 2.0f) << "falling";
  crate->transform().setPosition(Vec3(20, 3, 0));
  world.seconds(1.5f);
  EXPECT_NEAR(crate->transform().position().x, 20.0f, 0.01f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BodiesTest, CentreOfMassMovesTheBalancePointNotTheObject) {
  // A plank on a narrow edge: with its mass shifted toward +X it tips that way.
  GameObject* plank = nullptr;
  world.build([&] {
    makeGround();
    // The edge's top is at 0.5 and only 0.1 wide, and the plank's underside starts 1 cm above it.
    // A centre of mass at x = 1 lies far outside that support, so the plank has to tip.
    makeBox("Edge", Vec3(0, 0.25f, 0), Vec3(0.1f, 0.5f, 2), 0.0f);
    plank = makeBox("Plank", Vec3(0, 0.56f, 0), Vec3(3, 0.1f, 1), 20.0f);
  });
  auto* rb = plank->getComponent<Rigidbody>();
  rb->setCenterOfMass(Vec3(1.0f, 0, 0));
  // Both checks run before any step: the object's origin stays put while the balance point moves
  // by the local offset.
  EXPECT_NEAR(plank->transform().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-5f);
  world.seconds(1.5f);
  // The plank's own +X axis in world space; a negative y means that end points downward.
  Vec3 right = plank->transform().right();
  EXPECT_LT(right.y, -0.1f) << "the +X end went down";
}

}  // namespace
}  // namespace ape::test
