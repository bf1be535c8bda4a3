// The world values a Transform keeps between changes must equal, bit for bit, what a
// fresh walk up its parent chain gives, whatever was moved, re-parented or cloned.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/runtime.h"

namespace ape::test {
namespace {

// Uses only local values and parent links, so no kept world value can leak into the expected one.
// The parent's matrix goes on the left: a point is scaled, turned and moved by the child first,
// then by each ancestor in turn. The grouping matters too, because float products are not
// associative and expectFresh compares exactly.
Mat4 freshMatrix(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
  return t.parent() != nullptr ? freshMatrix(*t.parent()) * local : local;
}
// Parent on the left, as in freshMatrix; quaternion products do not commute, so swapping the
// factors would give another rotation.
Quat freshRotation(const Transform& t) {
  return t.parent() != nullptr ? freshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Multiplies component by component and ignores rotation: a local scale of (1, 0.5, 4) under a
// parent whose chain gives (2, 2, 2) becomes (2, 1, 8).
Vec3 freshScale(const Transform& t) {
  return t.parent() != nullptr ? freshScale(*t.parent()) * t.localScale() : t.localScale();
}
// The local position is a point in the parent's space. The w of 1 lets the parent's translation
// count; with 0 only its rotation and scale would apply.
Vec3 freshPosition(const Transform& t) {
  return t.parent() != nullptr ? Vec3(freshMatrix(*t.parent()) * Vec4(t.localPosition(), 1.0f))
                               : t.localPosition();
}

// Compares without tolerance, so a kept value computed in a different order fails even when it is
// nearly right. The inverse is taken of the whole chain matrix, not built from one inverse per
// level, which would round differently.
void expectFresh(const Transform& t, const std::string& step) {
  const std::string& name = t.gameObject().name();
  EXPECT_EQ(t.localToWorldMatrix(), freshMatrix(t)) << step << ": " << name;
  EXPECT_EQ(t.rotation(), freshRotation(t)) << step << ": " << name;
  EXPECT_EQ(t.lossyScale(), freshScale(t)) << step << ": " << name;
  EXPECT_EQ(t.position(), freshPosition(t)) << step << ": " << name;
  EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(freshMatrix(t))) << step << ": " << name;
}

// The scene is root > a > b > c, with other as a second root. The steps share these objects and
// each starts from what the earlier ones left, so moving or removing a step changes what the later
// ones exercise.
TEST(TransformWorldTest, KeptValuesMatchAFreshChainWalkAfterEveryChange) {
  Runtime rt;
  GameObject* root = GameObject::create("root");
  GameObject* a = GameObject::create("a", root);
  GameObject* b = GameObject::create("b", a);
  GameObject* c = GameObject::create("c", b);
  GameObject* other = GameObject::create("other");
  other->transform().setPosition({-3, 1, 7});
  other->transform().setLocalScale({1, 3, 0.5f});
  a->transform().setLocalPosition({1, 2, 3});
  b->transform().setLocalPosition({0, 0, 2});
  c->transform().setLocalPosition({0.5f, 0, 0});
  // Filled by the cloning steps through a reference capture, and read by the checking loop after
  // each step.
  std::vector<GameObject*> clones;

  // The change is stored and run later, so expressions inside it, such as other's position for
  // lookAt, are evaluated when its turn comes and not when the list is built.
  struct Step {
    std::string name;
    std::function<void()> apply;
  };
  const std::vector<Step> steps = {
      {"root moves",
       [&] {
         root->transform().setPosition({10, 0, -4});
       }},
      {"root turns", [&] { root->transform().setRotation(math::fromEuler(0, 90, 0)); }},
      {"root scales",
       [&] {
         root->transform().setLocalScale({2, 2, 2});
       }},
      {"a local rotation", [&] { a->transform().setLocalRotation(math::fromEuler(30, 0, 10)); }},
      {"b local scale",
       [&] {
         b->transform().setLocalScale({1, 0.5f, 4});
       }},
      {"c local position",
       [&] {
         c->transform().setLocalPosition({0, 1, -1});
       }},
      {"a turned in world space",
       [&] {
         a->transform().rotate({0, 45, 0}, true);
       }},
      {"b set world pose",
       [&] {
         b->transform().setPositionAndRotation({4, 4, 4}, math::fromEuler(0, 0, 60));
       }},
      {"b to other, world kept", [&] { b->transform().setParent(&other->transform()); }},
      {"old parent moves",
       [&] {
         a->transform().translate({0, 5, 0});
       }},
      {"new parent moves", [&] { other->transform().rotateAround({}, math::kUp, 30); }},
      {"b back to a, local kept", [&] { b->transform().setParent(&a->transform(), false); }},
      {"c detached", [&] { c->transform().setParent(nullptr); }},
      {"c under root", [&] { c->transform().setParent(&root->transform()); }},
      {"a looks at other", [&] { a->transform().lookAt(other->transform().position()); }},
      {"a cloned under other", [&] { clones.push_back(instantiate(*a, other)); }},
      {"other moves after the clone",
       [&] {
         other->transform().setPosition({0, -2, 0});
       }},
      {"a cloned at a pose",
       [&] {
         clones.push_back(instantiate(*a, Vec3{1, 1, 1}, math::fromEuler(0, 10, 0)));
       }},
      {"b's clone moves",
       [&] {
         // The first clone was made after c had gone under root, so it holds only a copy of b,
         // which is child 0.
         clones.front()->transform().child(0)->setLocalPosition({9, 0, 0});
       }},
      // A parent's inverse is kept between world-space placements of its children; each
      // of these moves the chain above a child placed in world space just before.
      {"c placed in world space, then its parent's parent moves",
       [&] {
         c->transform().setParent(&b->transform(), false);
         // Placing c needs the inverse of b's world matrix. Moving a then makes that inverse stale
         // without touching b itself, so the second, identical placement lands right only if the
         // inverse is worked out again.
         c->transform().setPosition({1, 2, 3});
         a->transform().setPosition({-6, 0, 2});
         c->transform().setPosition({1, 2, 3});
         // A tolerance is needed here: the position goes through the parent's inverse and back
         // through its matrix, which rounds.
         EXPECT_LT(glm::length(c->transform().position() - Vec3(1, 2, 3)), 1e-4f);
       }},
      {"c placed again after its parent turns",
       [&] {
         // The same check with the change on the direct parent instead of further up the chain.
         b->transform().setLocalRotation(math::fromEuler(0, -70, 20));
         c->transform().setPosition({1, 2, 3});
         EXPECT_LT(glm::length(c->transform().position() - Vec3(1, 2, 3)), 1e-4f);
       }},
  };

  // Flipped before its first use, so the first step is read in reversed order, the second from the
  // root down, and so on.
  bool leafFirst = false;
  for (const Step& step : steps) {
    step.apply();
    // Reads fill the kept values; the next step changes something above or below them.
    // Alternate the order of the reads so both a refresh from the leaf up and one from the
    // root down are checked.
    std::vector<const Transform*> all = {&root->transform(), &a->transform(), &b->transform(),
                                         &c->transform(), &other->transform()};
    for (GameObject* clone : clones) {
      all.push_back(&clone->transform());
      for (int i = 0; i < clone->transform().childCount(); ++i) {
        all.push_back(clone->transform().child(i));
        // Relies on child(0) giving null for a child that has no children of its own.
        if (Transform* g = clone->transform().child(i)->child(0)) all.push_back(g);
      }
    }
    leafFirst = !leafFirst;
    if (leafFirst) std::reverse(all.begin(), all.end());
    for (const Transform* t : all)
      expectFresh(*t, step.name);
  }
}

// A stamp must stay equal while nothing in the current chain changes and must grow when something
// does, so a holder can compare it with an earlier one.
TEST(TransformWorldTest, ChangeStampFollowsTheCurrentChain) {
  Runtime rt;
  GameObject* grand = GameObject::create("grand");
  GameObject* parent = GameObject::create("parent", grand);
  GameObject* sibling = GameObject::create("sibling", grand);
  GameObject* child = GameObject::create("child", parent);
  GameObject* other = GameObject::create("other");
  Transform& t = child->transform();

  auto stamp = t.changeStamp();
  EXPECT_EQ(t.changeStamp(), stamp) << "reading changes nothing";
  sibling->transform().setPosition({1, 0, 0});
  EXPECT_EQ(t.changeStamp(), stamp) << "a sibling is not an ancestor";
  grand->transform().setPosition({0, 1, 0});
  EXPECT_GT(t.changeStamp(), stamp) << "a grandparent moved";

  stamp = t.changeStamp();
  // The old chain has had a move and other has had none, so a stamp that merely added up the
  // ancestors' counts could fall here and hide the change.
  t.setParent(&other->transform());
  EXPECT_GT(t.changeStamp(), stamp) << "re-parented under a chain whose stamps sum to less";
  // Taken again so that the re-parenting itself does not count in the checks below.
  stamp = t.changeStamp();
  parent->transform().setPosition({0, 0, 1});
  EXPECT_EQ(t.changeStamp(), stamp) << "the old parent is no ancestor any more";
  other->transform().setLocalScale({2, 2, 2});
  EXPECT_GT(t.changeStamp(), stamp) << "the new parent scaled";
}

}  // namespace
}  // namespace ape::test
