// The animation state machine: parameters, transitions, cross-fades, the enabled switch,
// root motion, and the shared character animations.

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/character_animation.h"
#include "platform/core/game_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

std::shared_ptr<AnimationClip> clip(const char* name, float angle, Vec3 rootVelocity = Vec3(0)) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = 1.0f;
  c->tracks.push_back(
      {0, {{0, math::angleAxis(angle, math::kRight)}, {1, math::angleAxis(angle, math::kRight)}}});
  c->rootVelocity = rootVelocity;
  return c;
}

std::shared_ptr<Skeleton> oneBone() {
  auto s = std::make_shared<Skeleton>();
  s->addBone("root", -1, Vec3(0, 1, 0));
  return s;
}

struct Fixture {
  test::TestWorld world;
  Animator* animator = nullptr;

  explicit Fixture(std::shared_ptr<AnimatorController> controller) {
    world.build([&] {
      GameObject* o = GameObject::create("Character");
      animator = &o->addComponent<Animator>();
      animator->controller = std::move(controller);
      animator->skeleton = oneBone();
      o->addComponent<SkinnedMeshRenderer>();
    });
  }
};

// Idle -> Wave on the trigger "Wave"; Wave -> Idle and Idle -> Jump on the same trigger,
// so a trigger that fired twice would show.
std::shared_ptr<AnimatorController> triggerMachine() {
  using C = AnimatorCondition;
  auto c = std::make_shared<AnimatorController>();
  int idle = c->addState("Idle", clip("idle", 0));
  int wave = c->addState("Wave", clip("wave", 40));
  int jump = c->addState("Jump", clip("jump", 80));
  c->addTrigger("Wave");
  c->addBool("Run");
  c->addTransition(idle, wave, {{"Wave", C::Mode::If}}, 0.0f);
  c->addTransition(wave, jump, {{"Wave", C::Mode::If}}, 0.0f);
  c->addTransition(wave, idle, {}, 0.0f).hasExitTime = true;
  c->addTransition(idle, jump, {{"Run", C::Mode::If}}, 0.25f);
  c->addTransition(jump, idle, {{"Run", C::Mode::IfNot}}, 0.25f);
  return c;
}

TEST(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
  Fixture f(triggerMachine());
  EXPECT_EQ(f.animator->currentState(), "Idle");
  f.animator->setTrigger("Wave");
  f.world.frames(3);
  EXPECT_EQ(f.animator->currentState(), "Wave");
  // The clip ends (exit time): back to Idle, and the used trigger does not fire again.
  f.world.seconds(1.5f);
  EXPECT_EQ(f.animator->currentState(), "Idle");
}

TEST(AnimatorTest, ATriggerWaitsUntilSomeTransitionUsesIt) {
  Fixture f(triggerMachine());
  f.animator->setBool("Run", true);
  f.world.seconds(1.0f);
  ASSERT_EQ(f.animator->currentState(), "Jump");
  f.animator->setTrigger("Wave");  // no transition out of Jump takes it
  f.world.seconds(1.0f);
  EXPECT_EQ(f.animator->currentState(), "Jump");
  f.animator->setBool("Run", false);
  f.world.seconds(0.5f);
  EXPECT_EQ(f.animator->currentState(), "Wave");  // still pending, fired from Idle
}

TEST(AnimatorTest, ABoolHeldKeepsTheStateAndCrossFadesBetween) {
  Fixture f(triggerMachine());
  f.animator->setBool("Run", true);
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Jump");
  EXPECT_TRUE(f.animator->isInTransition());
  // Half way through the 0.25 s fade the bone is between the two clips' angles.
  f.world.frames(7);
  float mid = math::angle(f.animator->pose().rotations[0], Quat(1, 0, 0, 0));
  EXPECT_GT(mid, 20.0f);
  EXPECT_LT(mid, 60.0f);
  f.world.seconds(5.0f);
  EXPECT_EQ(f.animator->currentState(), "Jump");
  EXPECT_FALSE(f.animator->isInTransition());
  EXPECT_NEAR(math::angle(f.animator->pose().rotations[0], Quat(1, 0, 0, 0)), 80.0f, 0.5f);
  // The pose reaches the renderer.
  auto* r = f.animator->getComponent<SkinnedMeshRenderer>();
  ASSERT_EQ(r->boneMatrices().size(), 1u);
}

// The renderer's matrices are worked out when read, from the latest frame's pose, however
// many frames went by unread; an animator that is gone leaves the last matrices read.
TEST(AnimatorTest, TheRendererReadsTheLatestPoseAndOutlivesItsAnimator) {
  Fixture f(triggerMachine());
  auto* r = f.animator->getComponent<SkinnedMeshRenderer>();
  f.animator->setBool("Run", true);
  f.world.frames(7);  // half way through the fade to Jump, nothing read meanwhile
  std::vector<Mat4> expected;
  f.animator->skeleton->skinningMatrices(f.animator->pose(), expected);
  ASSERT_EQ(r->boneMatrices().size(), 1u);
  EXPECT_EQ(r->boneMatrices()[0], expected[0]);
  EXPECT_NE(r->boneMatrices()[0], Mat4(1.0f)) << "posed away from the rest pose";

  const Mat4 last = r->boneMatrices()[0];
  f.world.frames(3);
  destroy(f.animator);
  f.world.frame();  // gone at the end of the frame
  EXPECT_EQ(r->boneMatrices()[0], last);
}

TEST(AnimatorTest, DisabledOrAtTimeScaleZeroItHolds) {
  Fixture f(triggerMachine());
  f.animator->setEnabled(false);
  f.animator->setTrigger("Wave");
  f.world.seconds(1.0f);
  EXPECT_EQ(f.animator->currentState(), "Idle");
  f.animator->setEnabled(true);
  Time::setTimeScale(0);
  f.world.seconds(1.0f);
  EXPECT_EQ(f.animator->currentState(), "Idle");
  Time::setTimeScale(1);
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Wave");
}

TEST(AnimatorTest, RootMotionMovesTheObjectOnlyWhenApplied) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Walk", clip("walk", 0, Vec3(0, 0, 2)));
  Fixture f(c);
  f.world.seconds(1.0f);
  EXPECT_EQ(f.animator->transform().position(), Vec3(0));
  f.animator->applyRootMotion = true;
  f.world.seconds(1.0f);
  EXPECT_NEAR(f.animator->transform().position().z, 2.0f, 0.05f);
}

TEST(AnimatorTest, UnknownParametersAreIgnored) {
  Fixture f(triggerMachine());
  f.animator->setBool("NoSuch", true);
  f.animator->setTrigger("Run");  // a bool, not a trigger
  EXPECT_FALSE(f.animator->getBool("NoSuch"));
  f.world.frames(2);
  EXPECT_EQ(f.animator->currentState(), "Idle");
}

// The conditions' parameters are looked up once per controller: a controller given
// later, with its parameters in another order and a condition on a name it lacks, is read
// by its own names.
TEST(AnimatorTest, AControllerGivenLaterIsReadByItsOwnNames) {
  using C = AnimatorCondition;
  Fixture f(triggerMachine());
  f.world.frames(2);
  auto other = std::make_shared<AnimatorController>();
  int idle = other->addState("Idle", clip("idle", 0));
  int jump = other->addState("Jump", clip("jump", 80));
  int wave = other->addState("Wave", clip("wave", 40));
  other->addBool("Run");
  other->addTrigger("Wave");
  other->addTransition(idle, wave, {{"Missing", C::Mode::If}}, 0.0f);
  other->addTransition(idle, jump, {{"Run", C::Mode::If}}, 0.0f);
  f.animator->controller = other;
  f.world.frames(2);
  EXPECT_EQ(f.animator->currentState(), "Idle");
  f.animator->setTrigger("Wave");  // no transition of this controller takes it
  f.world.frames(2);
  EXPECT_EQ(f.animator->currentState(), "Idle");
  f.animator->setBool("Run", true);
  f.world.frames(2);
  EXPECT_EQ(f.animator->currentState(), "Jump");
}

// Transitions from any state are looked at before the current state's own, never into the
// state already playing; then the current state's, in the order they were added.
TEST(AnimatorTest, AnyStateTransitionsComeFirstAndNeverRestartTheirState) {
  using C = AnimatorCondition;
  auto c = std::make_shared<AnimatorController>();
  int idle = c->addState("Idle", clip("idle", 0));
  int wave = c->addState("Wave", clip("wave", 40));
  int jump = c->addState("Jump", clip("jump", 80));
  c->addBool("Alarm");
  c->addBool("Run");
  c->addTransition(idle, jump, {{"Alarm", C::Mode::If}}, 0.0f);
  c->addTransition(AnimatorTransition::kAnyState, wave, {{"Alarm", C::Mode::If}}, 0.0f);
  c->addTransition(wave, idle, {{"Run", C::Mode::If}}, 0.0f);
  c->addTransition(wave, jump, {{"Run", C::Mode::If}}, 0.0f);
  Fixture f(c);
  f.animator->setBool("Alarm", true);
  f.world.frames(2);
  EXPECT_EQ(f.animator->currentState(), "Wave") << "from any state, before Idle's own";
  f.world.seconds(2.0f);
  EXPECT_EQ(f.animator->currentState(), "Wave");
  EXPECT_GT(f.animator->stateTime(), 1.9f) << "not started again while it plays";
  f.animator->setBool("Alarm", false);
  f.animator->setBool("Run", true);
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Idle") << "the first of Wave's own that holds";
}

TEST(CharacterAnimationTest, StatesFromCodeAndFromParameters) {
  CharacterClips clips{clip("idle", 0), clip("walk", 10),  clip("run", 20),
                       nullptr,         clip("alarm", 30), clip("call", 40)};
  Fixture f(CharacterAnimation::makeController(clips));
  CharacterAnimation* ca = nullptr;
  f.world.build([&] { ca = &f.animator->gameObject().addComponent<CharacterAnimation>(); });
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Idle");
  ca->setState(CharacterAnimation::State::Walking);
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Walk");
  ca->setState(CharacterAnimation::State::Standing);
  f.world.seconds(0.5f);
  f.animator->setBool("canRunForward", true);
  f.world.frame();
  EXPECT_EQ(f.animator->currentState(), "Run");
  f.animator->setTrigger("Call");
  f.world.seconds(0.5f);
  EXPECT_EQ(f.animator->currentState(), "Call");
}

}  // namespace
}  // namespace ape
