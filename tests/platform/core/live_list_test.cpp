/*
 * Tests two ways the runtime avoids visiting every behaviour. LiveList keeps the live instances of
 * one type, fed by liveChanged as objects are activated, disabled or destroyed, and must stay
 * correct when it changes during a walk. The frame hook tests check that the per-frame walks skip
 * behaviours without the matching override and still find overrides that are private, inherited or
 * cloned. Those tests record calls in counters and in a global log, which is cleared before each
 * measured frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/runtime.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A registered type whose game subclass forgets to call the base hooks.
class Tracked : public Behaviour {
 protected:
  // This is separate from OnEnable and OnDisable, and final, so a subclass that replaces those
  // hooks cannot break the membership.
  void liveChanged(Runtime& runtime, bool live) final {
    LiveList<Tracked>::track(runtime, *this, live);
  }
};

class CarelessTracked : public Tracked {
 public:
  void OnEnable() override {}
  void OnDisable() override {}
};

// Copies the list in walking order, so tests can compare both members and order. The pointers are
// good only while the components exist.
std::vector<Tracked*> walk(Runtime& rt) {
  std::vector<Tracked*> seen;
  LiveList<Tracked>::of(rt).forEach([&](Tracked& t) { seen.push_back(&t); });
  return seen;
}

TEST(LiveListTest, MembershipFollowsActiveAndEnabledWhateverTheSubclassHooksDo) {
  Runtime rt;
  GameObject* o = GameObject::create("o");
  auto& t = o->addComponent<CarelessTracked>();
  EXPECT_EQ(walk(rt), std::vector<Tracked*>{&t});

  t.setEnabled(false);
  EXPECT_TRUE(walk(rt).empty());
  t.setEnabled(true);
  // The component stays enabled here, so it is the object's state alone that takes it off the
  // list.
  o->setActive(false);
  EXPECT_TRUE(walk(rt).empty()) << "an inactive object's components leave";
  o->setActive(true);
  EXPECT_EQ(walk(rt).size(), 1u);

  destroy(o);
  EXPECT_EQ(walk(rt).size(), 1u) << "a destroyed object stays until the frame ends";
  rt.frame(kFrame);
  EXPECT_TRUE(walk(rt).empty());
}

TEST(LiveListTest, ObjectsBuiltInactiveOrInAScopeJoinOnlyWhenTheyWake) {
  Runtime rt;
  GameObject* o;
  {
    Runtime::BuildScope scope(rt);
    o = GameObject::create("o");
    o->addComponent<Tracked>();
    EXPECT_TRUE(walk(rt).empty());
    // Switched off before the scope closes, so it joins neither at the closing nor before the
    // activation below.
    o->setActive(false);
  }
  EXPECT_TRUE(walk(rt).empty());
  o->setActive(true);
  EXPECT_EQ(walk(rt).size(), 1u);
}

TEST(LiveListTest, EntriesJoiningOrLeavingDuringAWalkAreSafe) {
  Runtime rt;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(GameObject::create("o"));
    objects.back()->addComponent<Tracked>();
  }
  GameObject* late = nullptr;
  int visited = 0;
  // The callback changes the list it is being called from, which is the point of the test: entries
  // that leave must be skipped and one that joins must be reached.
  LiveList<Tracked>::of(rt).forEach([&](Tracked& t) {
    ++visited;
    // True on the first visit only, so the changes happen once.
    if (&t.gameObject() == objects[0]) {
      // Leave: the next three go; the first one itself is already being visited.
      for (int i = 1; i <= 3; ++i)
        objects[i]->setActive(false);
      late = GameObject::create("late");
      late->addComponent<Tracked>();
    }
  });
  EXPECT_EQ(visited, 4) << "first, the two left, and the one that joined";
  // Six entries less three, plus the new one. The size counts live entries and no gaps left by the
  // others.
  EXPECT_EQ(LiveList<Tracked>::of(rt).size(), 4u);
  std::vector<GameObject*> order;
  for (Tracked* t : walk(rt))
    order.push_back(&t->gameObject());
  EXPECT_EQ(order, (std::vector<GameObject*>{objects[0], objects[4], objects[5], late}))
      << "join order survives compaction";
}

TEST(LiveListTest, EachRuntimeHasItsOwnList) {
  Runtime a;
  GameObject::create("in a")->addComponent<Tracked>();
  {
    // The inner runtime is the current one while it lives, so the next object goes to it and not
    // to the outer list.
    Runtime b;
    EXPECT_TRUE(walk(b).empty());
    GameObject::create("in b")->addComponent<Tracked>();
    EXPECT_EQ(walk(b).size(), 1u);
  }
  // The outer list still has its one entry after the inner runtime is gone.
  EXPECT_EQ(walk(a).size(), 1u);
}

// Frame walks skip behaviours without per-frame hooks; every way of overriding one keeps
// the behaviour in them.
class Quiet : public Behaviour {};
// The override is private, so detection must not depend on being able to call it from outside.
class PrivateUpdate : public Behaviour {
 public:
  int updates = 0;

 private:
  void Update() override { ++updates; }
};
class StartsInBase : public Behaviour {
 public:
  int starts = 0;
  void Start() override { ++starts; }
};
// Declares no hook itself; the inherited override has to count.
class DerivedFromStarter : public StartsInBase {};
class QuitsOnly : public Behaviour {
 public:
  int* quits = nullptr;  // outlives the component, which quit destroys
  void OnApplicationQuit() override { ++*quits; }
};

// Checked while compiling, so a hook that goes undetected breaks the build before any test runs.
static_assert(detail::frameHooksOf<Quiet>() == 0);
static_assert(detail::frameHooksOf<PrivateUpdate>() == Behaviour::kUpdateHook);
static_assert(detail::frameHooksOf<DerivedFromStarter>() == Behaviour::kStartHook);
static_assert(detail::frameHooksOf<QuitsOnly>() == Behaviour::kQuitHook);

TEST(FrameHooksTest, OverriddenHooksRunHoweverTheyAreDeclared) {
  Runtime rt;
  GameObject* o = GameObject::create("o");
  o->addComponent<Quiet>();
  auto& update = o->addComponent<PrivateUpdate>();
  auto& start = o->addComponent<DerivedFromStarter>();
  int quits = 0;
  o->addComponent<QuitsOnly>().quits = &quits;
  // Cloned before the first frame, so the clone gets the same two Updates as the original.
  GameObject* clone = instantiate(*o);
  rt.frame(kFrame);
  rt.frame(kFrame);
  EXPECT_EQ(update.updates, 2);
  EXPECT_EQ(start.starts, 1);
  EXPECT_EQ(clone->getComponent<PrivateUpdate>()->updates, 2) << "a clone keeps its hooks";
  rt.quit();
  // The clone carries the same pointer, so both components count into the one variable.
  EXPECT_EQ(quits, 2) << "the original and the clone";
}

// Each walk visits only the behaviours overriding its hook, still in creation order, and
// one destroyed mid-frame leaves every walk.
std::vector<std::string> hookLog;
class Logs : public Behaviour {
 public:
  std::string name;
  void note(const char* hook) { hookLog.push_back(name + "." + hook); }
};
class FixedOnly : public Logs {
  void FixedUpdate() override { note("fixed"); }
};
class UpdateOnly : public Logs {
  void Update() override { note("update"); }
};
class AllFrame : public Logs {
  void FixedUpdate() override { note("fixed"); }
  void Update() override { note("update"); }
  void LateUpdate() override { note("late"); }
};
class LateKills : public Logs {
 public:
  GameObject* victim = nullptr;
  void LateUpdate() override {
    note("late");
    if (victim != nullptr) destroy(victim);
    // Cleared so that the next frame does not destroy an object that no longer exists.
    victim = nullptr;
  }
};

TEST(FrameHooksTest, EachWalkVisitsItsOwnHooksInCreationOrder) {
  static_assert(
      detail::frameHooksOf<AllFrame>() ==
      (Behaviour::kFixedUpdateHook | Behaviour::kUpdateHook | Behaviour::kLateUpdateHook));
  Runtime rt;
  // The declared return type keeps a reference to the component's own type. A copy would be named
  // in its place, and victim could not be set through the result below.
  auto add = [](auto& b, const char* name) -> auto& {
    b.name = name;
    return b;
  };
  // This object is created first, but its component is added after a's, so b follows a in the log:
  // the order is that of the components.
  GameObject* doomed = GameObject::create("doomed");
  add(GameObject::create("a")->addComponent<UpdateOnly>(), "a");
  add(doomed->addComponent<AllFrame>(), "b");
  add(GameObject::create("c")->addComponent<FixedOnly>(), "c");
  add(GameObject::create("d")->addComponent<LateKills>(), "d").victim = doomed;
  hookLog.clear();
  constexpr float kOneStep = 0.02f;  // the default fixed step: one FixedUpdate a frame
  rt.frame(kOneStep);
  // d asks for the destruction in its LateUpdate, after b has had all three of its hooks in this
  // frame.
  EXPECT_EQ(hookLog, (std::vector<std::string>{"b.fixed", "c.fixed", "a.update", "b.update",
                                               "b.late", "d.late"}));
  hookLog.clear();
  rt.frame(kOneStep);
  // In the second frame b is missing from all three walks, and the others keep their order.
  EXPECT_EQ(hookLog, (std::vector<std::string>{"c.fixed", "a.update", "d.late"}));
}

}  // namespace
}  // namespace ape::test
