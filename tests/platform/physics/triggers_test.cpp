// Trigger volumes: enter once, stay every step, exit once; removal sends no exit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "contact_spy.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

using ::testing::ElementsAre;

// Sends bodies into trigger volumes and checks which callbacks each side hears, using ContactSpy
// components as ears. A test creates its objects inside world.build, attaches the spies before the
// first step so that no early event is lost, advances the world by frames or seconds, and then
// reads the recorded events. Most checks use story(), which folds a run of stays into one entry,
// so the number of stays needs a separate count. Tests that loop over cases make a local TestWorld
// for each case and leave the fixture's world unused.
struct TriggerTest : ::testing::Test {
  TestWorld world;
};

TEST_F(TriggerTest, KinematicBoxDrivenThroughAVolumeEntersStaysAndExitsOnce) {
  GameObject* gate = nullptr;
  GameObject* box = nullptr;
  world.build([&] {
    gate = makeTriggerBox("Gate", Vec3(0, 1, 5), Vec3(4, 2, 1));
    box = makeBox("Box", Vec3(0, 1, 0), Vec3(1, 1, 1), 100.0f, true);
  });
  auto& gateSpy = gate->addComponent<ContactSpy>();
  auto& boxSpy = box->addComponent<ContactSpy>();

  // 3 m/s for 4 s: from z = 0 through the gate at z = 5 and out beyond it.
  for (int i = 0; i < 240; ++i) {
    // Each frame moves the box 3 / 60 = 0.05 m, so 240 frames take it 12 m. The gate spans z = 4.5
    // to 5.5 and the box reaches 0.5 m either side of its centre, so they overlap while the centre
    // is between 4 and 6.
    box->transform().translate(Vec3(0, 0, 3.0f / 60.0f), true);
    world.frame();
  }
  EXPECT_THAT(gateSpy.story(), ElementsAre("enter", "stay", "exit"));
  EXPECT_THAT(boxSpy.story(), ElementsAre("enter", "stay", "exit"));
  EXPECT_EQ(gateSpy.events.front().other, "Box");
  EXPECT_EQ(boxSpy.events.front().other, "Gate");
  // Inside for (1 m + 1 m) / 3 m/s = 0.67 s: about 33 steps, one enter and the rest stays.
  EXPECT_NEAR(gateSpy.count("stay"), 32, 3);
}

// The volume spans y = 1.5 to 2.5, so a ball of radius 0.3 overlaps it while its centre falls from
// 2.8 to 1.2. Coming to rest at 0.3 on the ground shows that nothing held it up on the way, and
// the exit shows that it left the volume below.
TEST_F(TriggerTest, TriggersDoNotBlockAFallingBody) {
  GameObject* ball = nullptr;
  GameObject* volume = nullptr;
  world.build([&] {
    makeGround();
    volume = makeTriggerBox("Volume", Vec3(0, 2, 0), Vec3(4, 1, 4));
    ball = GameObject::create("Ball");
    ball->transform().setPosition(Vec3(0, 4, 0));
    ball->addComponent<SphereCollider>(0.3f);
    ball->addComponent<Rigidbody>().setMass(5.0f);
  });
  auto& spy = volume->addComponent<ContactSpy>();
  world.seconds(2.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.3f, 0.02f) << "it lies on the ground";
  EXPECT_THAT(spy.story(), ElementsAre("enter", "stay", "exit"));
}

// The collider sits on the child while the Rigidbody and the spy sit on the root, so an event in
// the spy must have been passed up to the body's object. The bumper's front face starts at z = 1 +
// 0.25 = 1.25 and the volume begins at 2.5, so at 2 m/s they meet after about 0.63 s, well inside
// the 1.5 s run.
TEST_F(TriggerTest, ChildCollidersOfABodyReportToTheBodysObjectToo) {
  GameObject* root = nullptr;
  GameObject* volume = nullptr;
  world.build([&] {
    volume = makeTriggerBox("Volume", Vec3(0, 0, 3), Vec3(4, 4, 1));
    root = GameObject::create("Cart");
    GameObject* bumper = GameObject::create("Bumper", root);
    bumper->transform().setLocalPosition(Vec3(0, 0, 1));
    bumper->addComponent<BoxCollider>(Vec3(1, 0.5f, 0.5f));
    auto& rb = root->addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity(Vec3(0, 0, 2));
  });
  auto& rootSpy = root->addComponent<ContactSpy>();
  world.seconds(1.5f);
  // This has to be an ASSERT, because front() on an empty vector is undefined and the test must
  // stop before reaching it.
  ASSERT_FALSE(rootSpy.events.empty());
  EXPECT_EQ(rootSpy.events.front().kind, "enter");
  EXPECT_EQ(rootSpy.events.front().other, "Volume");
}

TEST_F(TriggerTest, ATriggerCarriedByAKinematicBodyHearsABodyAndTellsItsCarrier) {
  // A walker: a kinematic body with a trigger on a child, and a crate sliding into it.
  GameObject* walker = nullptr;
  GameObject* crate = nullptr;
  world.build([&] {
    walker = GameObject::create("Walker");
    walker->transform().setPosition(Vec3(0, 1, 6));
    walker->addComponent<Rigidbody>().setKinematic(true);
    GameObject* sense = GameObject::create("Sense", walker);
    sense->addComponent<CapsuleCollider>(0.8f, 2.0f).setTrigger(true);
    crate = makeBox("Crate", Vec3(0, 1, 0), Vec3(1, 1, 1), 50.0f);
    auto* rb = crate->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(0, 0, 4));
  });
  auto& walkerSpy = walker->addComponent<ContactSpy>();
  auto& crateSpy = crate->addComponent<ContactSpy>();
  world.seconds(1.5f);
  ASSERT_FALSE(walkerSpy.events.empty());
  EXPECT_EQ(walkerSpy.events.front().kind, "enter");
  EXPECT_EQ(walkerSpy.events.front().other, "Crate");
  ASSERT_FALSE(crateSpy.events.empty());
  // The crate is told the name of the object that holds the collider, which is the child "Sense"
  // and not its carrier "Walker".
  EXPECT_EQ(crateSpy.events.front().other, "Sense");
  EXPECT_EQ(crateSpy.count("hit"), 0) << "a trigger is no obstacle";
  // The capsule's near side is at 6 - 0.8 = 5.2, so a solid one would stop the crate with its
  // centre near 4.7. Unhindered it covers 4 * 1.5 = 6 m, so passing 5 proves that it went in.
  EXPECT_GT(crate->transform().position().z, 5.0f);
}

TEST_F(TriggerTest, AFastBodyDoesNotSkipAThinTrigger) {
  for (float speed : {30.0f, 80.0f, 200.0f}) {
    TestWorld w;
    GameObject* sheet = nullptr;
    w.build([&] {
      sheet = makeTriggerBox("Sheet", Vec3(0, 0, 10), Vec3(6, 6, 0.05f));
      GameObject* bullet = GameObject::create("Bullet");
      bullet->addComponent<SphereCollider>(0.2f);
      auto& rb = bullet->addComponent<Rigidbody>();
      rb.setUseGravity(false);
      rb.setVelocity(Vec3(0, 0, speed));
    });
    auto& spy = sheet->addComponent<ContactSpy>();
    w.seconds(1.0f);
    EXPECT_THAT(spy.story(), ElementsAre("enter", "exit")) << speed << " m/s";
  }
}

// Ways of taking one side of an overlap away, and of bringing it back.
struct Removal {
  const char* name;
  bool removesGate;  // else the box
  std::function<void(GameObject*)> remove;
  std::function<void(GameObject*)> restore;  // empty when it cannot come back
};

TEST_F(TriggerTest, RemovalWhileInsideSendsNoExitAndReturningEntersAgain) {
  const Removal removals[] = {
      {"gate collider disabled", true,
       [](GameObject* o) { o->getComponent<Collider>()->setEnabled(false); },
       [](GameObject* o) { o->getComponent<Collider>()->setEnabled(true); }},
      {"gate deactivated", true, [](GameObject* o) { o->setActive(false); },
       [](GameObject* o) { o->setActive(true); }},
      {"gate destroyed", true, [](GameObject* o) { destroy(o); }, nullptr},
      {"box collider disabled", false,
       [](GameObject* o) { o->getComponent<Collider>()->setEnabled(false); },
       [](GameObject* o) { o->getComponent<Collider>()->setEnabled(true); }},
      {"box body disabled", false,
       [](GameObject* o) { o->getComponent<Rigidbody>()->setEnabled(false); },
       [](GameObject* o) { o->getComponent<Rigidbody>()->setEnabled(true); }},
      {"box deactivated", false, [](GameObject* o) { o->setActive(false); },
       [](GameObject* o) { o->setActive(true); }},
      {"box destroyed", false, [](GameObject* o) { destroy(o); }, nullptr},
  };
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.name);
    TestWorld w;
    GameObject* gate = nullptr;
    GameObject* box = nullptr;
    w.build([&] {
      // The box starts inside the gate, so the enter comes from the overlap alone and needs no
      // movement.
      gate = makeTriggerBox("Gate", Vec3(0, 1, 0), Vec3(4, 4, 4));
      box = makeBox("Box", Vec3(0, 1, 0), Vec3(1, 1, 1), 100.0f, true);
    });
    // The spy goes on the side that is not removed. A spy on the other side could be destroyed
    // with its object, leaving this pointer dangling.
    ContactSpy* survivor = &(r.removesGate ? box : gate)->addComponent<ContactSpy>();
    w.seconds(0.2f);
    ASSERT_THAT(survivor->story(), ElementsAre("enter", "stay"));

    GameObject* gone = r.removesGate ? gate : box;
    r.remove(gone);
    w.seconds(0.5f);
    EXPECT_EQ(survivor->count("exit"), 0);
    EXPECT_THAT(survivor->story(), ElementsAre("enter", "stay"));
    // The destroyed cases pass nullptr, which makes an empty std::function that tests as false, so
    // they end here.
    if (!r.restore) continue;

    int staysBefore = survivor->count("stay");
    r.restore(gone);
    w.seconds(0.2f);
    // The second enter breaks the run of stays, so the stays after the return show up as an entry
    // of their own.
    EXPECT_THAT(survivor->story(), ElementsAre("enter", "stay", "enter", "stay"));
    EXPECT_GT(survivor->count("stay"), staysBefore);
  }
}

}  // namespace
}  // namespace ape::test
