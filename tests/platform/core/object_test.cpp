// Refs, instantiate, scenes and finding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "spy.h"

namespace ape::test {
namespace {

using ::testing::ElementsAre;

constexpr float kFrame = 1.0f / 60.0f;

// Carries one field of each kind that cloning must handle: plain values, Refs to an object and to
// a component, and a vector of Refs.
class Holder : public Behaviour {
 public:
  int value = 0;
  std::string text;
  Ref<GameObject> target;
  Ref<Holder> peer;
  std::vector<Ref<GameObject>> list;
  // An ordinary field, so a clone starts from its template's count and its own Awake adds one to
  // that.
  int awakes = 0;
  void Awake() override { ++awakes; }
};

// --- Ref ---------------------------------------------------------------------------

TEST(RefTest, ReadsEmptyAfterItsTargetIsDestroyed) {
  Runtime rt;
  GameObject* o = GameObject::create("o");
  Holder& h = o->addComponent<Holder>();
  Ref<GameObject> obj = o;
  Ref<Holder> comp = &h;
  Ref<Transform> tr = &o->transform();
  // Converts from a Ref to the derived type, so the emptied state must also reach a Ref made from
  // another Ref.
  Ref<Behaviour> base = comp;
  EXPECT_EQ(comp.get(), &h);
  EXPECT_EQ(base.get(), &h);
  destroy(o);
  // The Refs are read only after a frame has run, so nothing here fixes what they hold between
  // destroy and the end of that frame.
  rt.frame(kFrame);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(tr);
  EXPECT_FALSE(base);
  EXPECT_EQ(comp.get(), nullptr);
}

TEST(RefTest, StaticRefsEmptyAfterTheirRuntimeEnds) {
  // Static, so it outlives the Runtime in the block below and must still be readable once that
  // runtime and its objects are gone.
  static Ref<Holder> instance;
  {
    Runtime rt;
    instance = &GameObject::create("o")->addComponent<Holder>();
    EXPECT_TRUE(instance);
  }
  EXPECT_FALSE(instance);
}

// --- instantiate ------------------------------------------------------------------

struct InstantiateTest : ::testing::Test {
  // Declared before SetUp creates objects because GameObject::create takes no runtime and relies
  // on one being alive.
  Runtime rt;
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  GameObject* outside = nullptr;

  void SetUp() override {
    outside = GameObject::create("outside");
    root = GameObject::create("root");
    root->setTag("Player");
    root->setLayer(8);
    root->transform().setLocalPosition({1, 2, 3});
    child = GameObject::create("child", root);
    child->transform().setLocalPosition({0, 1, 0});
    Holder& rh = root->addComponent<Holder>();
    Holder& ch = child->addComponent<Holder>();
    // From here the two Holders refer to each other, to the child and to an object beyond the
    // tree, so cloning has to handle a cycle and Refs to an object that comes later in the tree
    // than the one holding them.
    rh.value = 7;
    rh.text = "seven";
    rh.target = child;  // inside the tree
    rh.peer = &ch;      // inside the tree
    rh.list = {outside, child};
    ch.target = outside;  // outside the tree
    ch.peer = &rh;
  }
};

TEST_F(InstantiateTest, ClonesTheTreeWithFieldValues) {
  GameObject* clone = instantiate(*root);
  EXPECT_EQ(clone->name(), "root(Clone)");
  EXPECT_EQ(clone->tag(), "Player");
  EXPECT_EQ(clone->layer(), 8);
  ASSERT_EQ(clone->transform().childCount(), 1);
  GameObject& cchild = clone->transform().child(0)->gameObject();
  EXPECT_EQ(cchild.name(), "child");
  // The root's local (1, 2, 3) plus the child's (0, 1, 0), with no rotation or scale set, gives
  // (1, 3, 3).
  EXPECT_EQ(cchild.transform().position(), (Vec3{1, 3, 3}));
  Holder* h = clone->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h, root->getComponent<Holder>());
  EXPECT_EQ(h->value, 7);
  EXPECT_EQ(h->text, "seven");
  EXPECT_EQ(h->awakes, 2) << "the count is copied, then the clone wakes";
}

TEST_F(InstantiateTest, RefsInsideTheTreePointAtTheClone) {
  GameObject* clone = instantiate(*root);
  GameObject* cchild = &clone->transform().child(0)->gameObject();
  Holder* h = clone->getComponent<Holder>();
  Holder* ch = cchild->getComponent<Holder>();
  EXPECT_EQ(h->target.get(), cchild);
  EXPECT_EQ(h->peer.get(), ch);
  // The list keeps its order while its entries are treated one by one: outside stays as it was,
  // child becomes the clone's child.
  EXPECT_THAT(h->list, ElementsAre(Ref<GameObject>(outside), Ref<GameObject>(cchild)));
  EXPECT_EQ(ch->target.get(), outside) << "a Ref outside the tree is kept";
  EXPECT_EQ(ch->peer.get(), h);
  // Copies made later, outside instantiate, are plain copies.
  Ref<GameObject> copy = root->getComponent<Holder>()->target;
  EXPECT_EQ(copy.get(), child);
}

TEST_F(InstantiateTest, PlacesUnderAParentOrAtAPose) {
  GameObject* parent = GameObject::create("parent");
  parent->transform().setPosition({10, 0, 0});
  GameObject* a = instantiate(*root, parent);
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  // The parent stands at x = 10 and the root's local x is 1, hence 11. The local pose is kept, not
  // the world position.
  EXPECT_EQ(a->transform().position(), (Vec3{11, 2, 3})) << "keeps its local pose";
  // The pose given here replaces the template's own (1, 2, 3) instead of being added to it.
  GameObject* b = instantiate(*root, Vec3{0, 0, 5}, math::fromEuler(0, 90, 0));
  EXPECT_NEAR(glm::length(b->transform().position() - Vec3{0, 0, 5}), 0.0f, 1e-5f);
  EXPECT_NEAR(b->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(InstantiateTest, InactiveTemplateGivesASleepingClone) {
  root->setActive(false);
  GameObject* clone = instantiate(*root);
  EXPECT_FALSE(clone->activeSelf());
  Holder* h = clone->getComponent<Holder>();
  EXPECT_EQ(h->awakes, 1) << "copied from the template; the clone itself has not woken";
  clone->setActive(true);
  // Waking was only put off: the copied 1 becomes 2 when the clone is first activated.
  EXPECT_EQ(h->awakes, 2);
}

TEST_F(InstantiateTest, ComponentOverloadReturnsTheClonesComponent) {
  Holder* ch = child->getComponent<Holder>();
  // Copies the object that owns the component, here the child alone, which is why the clone is
  // named after the child and not after the root.
  Holder* copy = instantiate(*ch);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, ch);
  EXPECT_EQ(copy->gameObject().name(), "child(Clone)");
}

// --- scenes ------------------------------------------------------------------------

struct SceneTest : ::testing::Test {
  Journal journal;  // outlives the runtime, whose teardown still reports
  Runtime rt;
  int builds = 0;

  void SetUp() override {
    // The order of registration gives the indices: Menu is 0 and Play is 1. Tests below load by
    // index, so swapping these two calls would break them.
    Scenes::add("Menu", [this] {
      ++builds;
      GameObject::create("menuThing")->addComponent<Spy>(&journal, "menu");
    });
    Scenes::add("Play", [this] {
      ++builds;
      GameObject::create("playThing")->addComponent<Spy>(&journal, "play");
    });
  }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrame) {
  // loadNow switches at once, unlike Scenes::load, which waits for the frame to end.
  rt.loadNow("Menu");
  EXPECT_EQ(Scenes::active().name, "Menu");
  EXPECT_EQ(Scenes::active().index, 0);
  Scenes::load("Play");
  EXPECT_NE(GameObject::find("menuThing"), nullptr) << "nothing changes before the frame ends";
  rt.frame(kFrame);
  EXPECT_EQ(GameObject::find("menuThing"), nullptr);
  EXPECT_NE(GameObject::find("playThing"), nullptr);
  EXPECT_EQ(Scenes::active().name, "Play");
  EXPECT_EQ(Scenes::active().index, 1);
  // The old scene is torn down before the new one is built, so menu.OnDestroy comes ahead of
  // play.Awake.
  EXPECT_THAT(only(journal, {"Awake", "OnDestroy"}),
              ElementsAre("menu.Awake", "menu.OnDestroy", "play.Awake"));
}

TEST_F(SceneTest, SurvivorsKeepTheirStateAndOthersLoseCallsAndRoutines) {
  class Busy : public Behaviour {
   public:
    int steps = 0;
    // Registers the method under the name that invoke uses below.
    Busy() { invokable("Tick", &Busy::Tick); }
    void Tick() {}
    Routine Loop() {
      for (;;) {
        ++steps;
        co_await nextFrame();
      }
    }
  };
  rt.loadNow("Menu");
  GameObject* keeper = GameObject::create("keeper");
  Busy& kept = keeper->addComponent<Busy>();
  dontDestroyOnLoad(keeper);
  // Lives on an object built by the Menu scene and not marked to survive, so it goes with that
  // scene.
  Busy& lost = GameObject::find("menuThing")->addComponent<Busy>();
  Ref<Busy> lostRef = &lost;
  // Five seconds is far longer than the frames run here, so the kept call is still pending when
  // the calls are counted.
  kept.invoke("Tick", 5.0f);
  lost.invoke("Tick", 5.0f);
  kept.startRoutine(kept.Loop());
  lost.startRoutine(lost.Loop());
  Ref<GameObject> menuThing = GameObject::find("menuThing");
  Scenes::load(1);
  rt.frame(kFrame);
  EXPECT_TRUE(keeper->alive());
  EXPECT_FALSE(lostRef);
  EXPECT_FALSE(menuThing);
  // Two calls and two routines were started; one of each is left, the keeper's.
  EXPECT_EQ(rt.invokeCount(), 1u);
  EXPECT_EQ(rt.routineCount(), 1u);
  // Taken after the load, so the next frame must resume the surviving routine exactly once,
  // neither stalling it nor running it twice.
  int steps = kept.steps;
  rt.frame(kFrame);
  EXPECT_EQ(kept.steps, steps + 1);
}

TEST_F(SceneTest, LoadingTheActiveIndexReloads) {
  rt.loadNow("Play");
  // The reloaded object has the same name, so only a Ref to the old one can show that it was
  // really replaced.
  Ref<GameObject> first = GameObject::find("playThing");
  Scenes::load(Scenes::active().index);
  rt.frame(kFrame);
  EXPECT_FALSE(first);
  EXPECT_NE(GameObject::find("playThing"), nullptr);
  // One build from loadNow and one from the reload.
  EXPECT_EQ(builds, 2);
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndIgnored) {
  LogCapture log;
  rt.loadNow("Menu");
  Scenes::load("Nowhere");
  // Only indices 0 and 1 are registered, so 7 is out of range.
  Scenes::load(7);
  rt.frame(kFrame);
  EXPECT_TRUE(log.contains("Nowhere"));
  EXPECT_TRUE(log.contains("index 7"));
  EXPECT_EQ(Scenes::active().name, "Menu");
}

TEST_F(SceneTest, TimeSinceLevelLoadRestarts) {
  rt.loadNow("Menu");
  for (int i = 0; i < 60; ++i)
    rt.frame(kFrame);
  EXPECT_NEAR(rt.time().timeSinceLevelLoad, 1.0, 1e-4);
  Scenes::load("Play");
  rt.frame(kFrame);
  EXPECT_NEAR(rt.time().timeSinceLevelLoad, 0.0, 1e-6);
  // Sixty frames plus the one that loads make 61/60 s. The load restarts only the time since the
  // level began, not the running time.
  EXPECT_NEAR(rt.time().time, 61.0 / 60.0, 1e-4);
}

// --- finding -----------------------------------------------------------------------

TEST(FindTest, ActiveObjectsOnlyInCreationOrder) {
  Runtime rt;
  // Created first and then switched off, so a search that ignored activity would return this one.
  // The values 1, 2 and 3 tell which Holder was found.
  GameObject* hidden = GameObject::create("twin");
  hidden->setTag("Star");
  hidden->addComponent<Holder>().value = 1;
  hidden->setActive(false);
  GameObject* a = GameObject::create("twin");
  a->setTag("Star");
  a->addComponent<Holder>().value = 2;
  GameObject* b = GameObject::create("other");
  b->setTag("Star");
  b->addComponent<Holder>().value = 3;

  EXPECT_EQ(GameObject::find("twin"), a);
  EXPECT_EQ(GameObject::findWithTag("Star"), a);
  EXPECT_THAT(GameObject::findGameObjectsWithTag("Star"), ElementsAre(a, b));
  EXPECT_EQ(findObjectOfType<Holder>()->value, 2);
  EXPECT_EQ(findObjectsOfType<Holder>().size(), 2u);
  EXPECT_EQ(GameObject::find("nobody"), nullptr);
  EXPECT_EQ(findObjectOfType<Spy>(), nullptr);

  hidden->setActive(true);
  // Reactivating puts it back in its place by creation, not at the end.
  EXPECT_EQ(GameObject::find("twin"), hidden) << "created first";
}

TEST(FindTest, TagSearchFollowsRetagsClonesAndDestroys) {
  Runtime rt;
  GameObject* first = GameObject::create("first");
  GameObject* second = GameObject::create("second");
  second->setTag("Ring");
  first->setTag("Ring");  // tagged later, but created first
  EXPECT_THAT(GameObject::findGameObjectsWithTag("Ring"), ElementsAre(first, second));
  first->setTag("Done");
  EXPECT_EQ(GameObject::findWithTag("Ring"), second);
  EXPECT_EQ(GameObject::findWithTag("Done"), first);
  GameObject* copy = instantiate(*second);
  // The clone takes its template's tag and comes after it, being created later.
  EXPECT_THAT(GameObject::findGameObjectsWithTag("Ring"), ElementsAre(second, copy));
  destroy(second);
  rt.frame(0.02f);
  EXPECT_EQ(GameObject::findWithTag("Ring"), copy);
  EXPECT_THAT(GameObject::findGameObjectsWithTag("Untagged"), ElementsAre()) << "all are tagged";
  // Untagged can be searched for like another tag once an object carries it.
  copy->setTag("Untagged");
  EXPECT_EQ(GameObject::findWithTag("Untagged"), copy);
  EXPECT_EQ(GameObject::findWithTag("Ring"), nullptr);
}

// Callers keep a tag search's answer while the stamp stands, so every change that can
// change an answer must move it, and reads must not.
TEST(FindTest, TagSearchStampMovesWithEveryChangeThatCanChangeAnAnswer) {
  Runtime rt;
  GameObject* parent = GameObject::create("parent");
  GameObject* ring = GameObject::create("ring");
  ring->setTag("Ring");
  GameObject* copy = nullptr;
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // The steps run in this order and build on each other: ring must be inactive before it can be
  // activated, and the last step destroys the copy that the cloning step stored.
  const std::vector<Step> steps = {
      {"made", [&] { GameObject::create("new"); }},
      {"retagged", [&] { ring->setTag("Done"); }},
      {"deactivated", [&] { ring->setActive(false); }},
      {"activated", [&] { ring->setActive(true); }},
      {"re-parented", [&] { ring->transform().setParent(&parent->transform()); }},
      {"parent deactivated", [&] { parent->setActive(false); }},
      {"cloned", [&] { copy = instantiate(*ring); }},
      {"destroyed at the frame's end",
       [&] {
         destroy(copy);
         rt.frame(0.02f);
       }},
  };
  for (const Step& step : steps) {
    // Read afresh before each step, so a step cannot pass on a change made by an earlier one. Only
    // a difference is required, not a particular amount.
    std::uint64_t before = rt.tagSearchStamp();
    step.apply();
    EXPECT_NE(rt.tagSearchStamp(), before) << step.what;
  }
  std::uint64_t before = rt.tagSearchStamp();
  (void)GameObject::findWithTag("Done");
  ring->transform().setPosition({1, 2, 3});
  rt.frame(0.02f);
  EXPECT_EQ(rt.tagSearchStamp(), before) << "searches, moves and quiet frames leave it";
}

TEST(HierarchyTest, LastSiblingMovesToTheEndKeepingTheOthersInOrder) {
  Runtime rt;
  GameObject* parent = GameObject::create("parent");
  std::vector<GameObject*> kids;
  for (const char* name : {"a", "b", "c"}) {
    kids.push_back(GameObject::create(name));
    kids.back()->transform().setParent(&parent->transform());
  }
  kids[0]->transform().setAsLastSibling();
  // Moving a behind the others turns a, b, c into b, c, a.
  EXPECT_EQ(kids[1]->transform().siblingIndex(), 0);
  EXPECT_EQ(kids[2]->transform().siblingIndex(), 1);
  EXPECT_EQ(kids[0]->transform().siblingIndex(), 2);
  parent->transform().setAsLastSibling();  // a root: nothing to move, nothing breaks
  EXPECT_EQ(parent->transform().childCount(), 3);
}

TEST(FindTest, ComponentsInChildren) {
  Runtime rt;
  GameObject* root = GameObject::create("root");
  // The inactive child comes first, so the plain search must pass over it to reach 2, while
  // passing true lets it answer with 1.
  GameObject* off = GameObject::create("off", root);
  off->addComponent<Holder>().value = 1;
  off->setActive(false);
  GameObject* on = GameObject::create("on", root);
  on->addComponent<Holder>().value = 2;
  EXPECT_EQ(root->getComponentInChildren<Holder>()->value, 2);
  EXPECT_EQ(root->getComponentInChildren<Holder>(true)->value, 1);
  EXPECT_EQ(root->getComponentsInChildren<Holder>().size(), 1u);
  // The search upwards starts at the object itself; the root has no Holder that could answer
  // instead.
  EXPECT_EQ(on->getComponentInParent<Holder>()->value, 2);
  EXPECT_EQ(root->transform().find("on"), &on->transform());
}

}  // namespace
}  // namespace ape::test
