/*
 * Pins down when a component's hooks run, from waking to destruction. Spies write each hook into
 * the fixture's journal, and the tests compare it whole or filtered with only. Waking and enabling
 * happen at once when an object is active, or when a BuildScope closes, while Start and Update
 * wait for a frame. Destruction is only requested by destroy and carried out when a frame ends, so
 * tests run a frame before they look at the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "spy.h"

namespace ape::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

struct LifecycleTest : ::testing::Test {
  Journal journal;  // outlives the runtime, whose teardown still reports
  Runtime rt;

  // The journal is passed by address and shared, so the labels tell the spies apart in it.
  Spy& spyOn(GameObject* o, const std::string& label) {
    return o->addComponent<Spy>(&journal, label);
  }
};

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAtOnce) {
  GameObject* o = GameObject::create("o");
  spyOn(o, "s");
  // No scope is open, so both hooks have run before addComponent returned. Start needs a frame.
  EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable"));
  rt.frame(kFrame);
  EXPECT_THAT(only(journal, {"Start", "Update"}), ElementsAre("s.Start", "s.Update"));
}

TEST_F(LifecycleTest, BuildScopeWakesObjectByObjectAwakeThenOnEnable) {
  {
    Runtime::BuildScope scope(rt);
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    // b gets its spy first, yet a's spies wake first: the order is that of the objects, then of
    // the components on each.
    spyOn(b, "b1");
    spyOn(a, "a1");
    spyOn(a, "a2");
    EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the scope is open";
  }
  EXPECT_THAT(journal, ElementsAre("a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b1.Awake",
                                   "b1.OnEnable"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
  GameObject* o;
  {
    Runtime::BuildScope scope(rt);
    o = GameObject::create("o");
    spyOn(o, "s");
    // Switched off before the scope closes, so closing it wakes nothing.
    o->setActive(false);
  }
  rt.frame(kFrame);
  EXPECT_THAT(journal, IsEmpty());

  o->setActive(true);
  EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable"));
  rt.frame(kFrame);
  // The second round of switching brings only OnDisable and OnEnable again; Awake and Start are
  // not repeated.
  o->setActive(false);
  o->setActive(true);
  rt.frame(kFrame);
  EXPECT_THAT(only(journal, {"Awake", "Start", "OnEnable", "OnDisable"}),
              ElementsAre("s.Awake", "s.OnEnable", "s.Start", "s.OnDisable", "s.OnEnable"));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdate) {
  GameObject* o;
  {
    Runtime::BuildScope scope(rt);
    o = GameObject::create("o");
    spyOn(o, "s");
  }
  for (int i = 0; i < 3; ++i)
    rt.frame(kFrame);
  EXPECT_THAT(only(journal, {"Start", "Update"}),
              ElementsAre("s.Start", "s.Update", "s.Update", "s.Update"));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButWaitsForEnableToStart) {
  Spy* s;
  {
    Runtime::BuildScope scope(rt);
    GameObject* o = GameObject::create("o");
    s = &spyOn(o, "s");
    // Disabled while the scope is open, so the component wakes but gets neither OnEnable nor
    // Start.
    s->setEnabled(false);
  }
  rt.frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("s.Awake"));
  s->setEnabled(true);
  rt.frame(kFrame);
  s->setEnabled(false);
  EXPECT_THAT(only(journal, {"Awake", "OnEnable", "Start", "Update", "OnDisable"}),
              ElementsAre("s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.OnDisable"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
  GameObject *parent, *child;
  {
    Runtime::BuildScope scope(rt);
    parent = GameObject::create("parent");
    child = GameObject::create("child", parent);
    spyOn(child, "c");
  }
  journal.clear();
  parent->setActive(false);
  // The child's own flag stays set; only the state derived from its parents changes. That is why
  // it returns by itself with the parent.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  rt.frame(kFrame);
  parent->setActive(true);
  // The frame in between adds no Start or Update, because the child was inactive throughout it.
  EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnEnable"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
  GameObject* hidden = GameObject::create("hidden");
  hidden->setActive(false);
  GameObject* o = GameObject::create("o");
  spyOn(o, "s");
  journal.clear();
  // Moving under an inactive parent has the same effect as deactivation, and moving back to the
  // root undoes it.
  o->transform().setParent(&hidden->transform());
  o->transform().setParent(nullptr);
  EXPECT_THAT(journal, ElementsAre("s.OnDisable", "s.OnEnable"));
}

TEST_F(LifecycleTest, DestroyRunsAtTheEndOfTheFrame) {
  GameObject* o = GameObject::create("o");
  Spy& s = spyOn(o, "s");
  // The Ref turns false once its target is gone, which a plain reference could not show.
  Ref<Spy> ref = &s;
  rt.frame(kFrame);
  journal.clear();
  destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  rt.frame(kFrame);
  EXPECT_FALSE(ref);
  // The object has a full last frame after destroy: Update and LateUpdate come first, then the two
  // closing hooks.
  EXPECT_THAT(only(journal, {"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              ElementsAre("s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"));
  EXPECT_EQ(rt.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingDuringUpdateOfAnotherIsSafe) {
  struct Killer : Behaviour {
    GameObject* victim = nullptr;
    // The test runs a single frame, because a second Update would pass on a pointer to an object
    // that is gone.
    void Update() override { destroy(victim); }
  };
  GameObject* victim = GameObject::create("victim");
  Spy& s = spyOn(victim, "v");
  GameObject::create("killer")->addComponent<Killer>().victim = victim;
  Ref<Spy> ref = &s;
  rt.frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(only(journal, {"Update"}).size(), 1u) << "the victim still updates in its last frame";
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  GameObject* o = GameObject::create("o");
  Ref<GameObject> ref = o;
  destroy(o, 0.5f);
  // 29 frames make about 0.483 s, short of the 0.5 s delay. The thirtieth reaches it.
  for (int i = 0; i < 29; ++i)
    rt.frame(kFrame);
  EXPECT_TRUE(ref);
  rt.frame(kFrame);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* o = GameObject::create("o");
  Spy& s = spyOn(o, "s");
  destroy(&s);
  rt.frame(kFrame);
  // Only the component is removed. Its reference is dead by now, so the test asks the object
  // instead.
  EXPECT_EQ(o->getComponent<Spy>(), nullptr);
  EXPECT_TRUE(o->alive());
  EXPECT_THAT(only(journal, {"OnDestroy"}), ElementsAre("s.OnDestroy"));
}

TEST_F(LifecycleTest, QuitCallsOnApplicationQuitThenDestroys) {
  GameObject* o = GameObject::create("o");
  spyOn(o, "s");
  rt.frame(kFrame);
  journal.clear();
  // quit does its work before it returns, with no frame needed: first the quit hook, then the
  // usual teardown.
  rt.quit();
  EXPECT_THAT(journal, ElementsAre("s.OnApplicationQuit", "s.OnDisable", "s.OnDestroy"));
  rt.frame(kFrame);
  EXPECT_TRUE(rt.hasQuit());
}

TEST_F(LifecycleTest, NeverAwakeNeverDestroyed) {
  GameObject* o = GameObject::create("o");
  // Deactivated before the spy is added, so the spy never wakes and has nothing to close down.
  o->setActive(false);
  spyOn(o, "s");
  destroy(o);
  rt.frame(kFrame);
  EXPECT_THAT(journal, IsEmpty()) << "OnDestroy only for components that woke";
}

}  // namespace
}  // namespace ape::test
