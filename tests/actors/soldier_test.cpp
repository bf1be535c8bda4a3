// Soldiers on foot: the joystick-driven run parameters, rings and the final destination,
// and walkers following their target.

#include <gtest/gtest.h>

#include "actors/army_man_character.h"
#include "actors/level_characters.h"
#include "actors/player_nav_mesh.h"
#include "actors/soldier_drop_off.h"
#include "actors/soldier_route.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "platform/anim/animator.h"
#include "platform/anim/character_animation.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/joystick.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

struct SoldierTest : ::testing::Test {
  test::TestWorld world;
  ArmyManCharacter* soldier = nullptr;
  Animator* animator = nullptr;
  Joystick* stick = nullptr;
  GameObject* ring = nullptr;
  GameObject* ringMarker = nullptr;
  GameObject* ringScenery = nullptr;
  Level* level = nullptr;

  SoldierTest() {
    world.build([&] {
      GameObject* lm = GameObject::create("LevelManager");
      auto& manager = lm->addComponent<LevelManager>();
      GameObject* l = GameObject::create("Level");
      level = &l->addComponent<Level>();
      manager.currlevel = level;
      // Two tasks are enough to tell the ring step's effect apart: it hides index 1 and must leave
      // index 0 shown.
      for (int i = 0; i < 2; ++i)
        level->TaskList.push_back(GameObject::create("Task" + std::to_string(i)));

      stick = &GameObject::create("Joystick")->addComponent<Joystick>();
      GameObject* s = GameObject::create("Soldier");
      // The scene has no floor; a kinematic body is not pulled down by gravity, so the soldier
      // stays where moveTo puts him.
      s->addComponent<Rigidbody>().setKinematic(true);
      s->addComponent<CapsuleCollider>(0.3f, 1.8f);
      animator = &s->addComponent<Animator>();
      animator->controller = CharacterAnimation::makeController({});
      soldier = &s->addComponent<ArmyManCharacter>();
      soldier->myJoystick = stick;
      soldier->ArmyCharacter = animator;

      ring = GameObject::create("Ring");
      ring->setTag("RingTask");
      // The 3 m box reaches from x = 8.5 to 11.5. The soldier starts at the origin, clear of it,
      // and going back there counts as leaving.
      ring->transform().setPosition(Vec3(10, 0, 0));
      ring->addComponent<BoxCollider>(Vec3(3, 3, 3)).setTrigger(true);
      ringMarker = GameObject::create("Marker", ring);
      ringScenery = GameObject::create("RingScenery");
      soldier->ListToHidePlaySceneAnim = {ringScenery};
    });
    world.frame();
  }
  // Jumps straight to the point. The trigger notices it only when the world runs, so each test
  // lets some time pass before it checks.
  void moveTo(const Vec3& p) { soldier->transform().setPosition(p); }
};

// The steps run in order on one soldier and each builds on the last. Going from 1 to -1 without a
// rest adds the backward flag while forward stays set; 0 clears both, and -1 from rest then sets
// backward alone.
TEST_F(SoldierTest, JoystickForwardThenStraightBackKeepsBothUntilItRests) {
  struct Step {
    float v;
    bool forward, backward;
  };
  const Step steps[] = {{1, true, false},  {-1, true, true},  {-0.5f, true, true},
                        {0, false, false}, {-1, false, true}, {0, false, false}};
  for (const Step& s : steps) {
    // The drag is given as a share of the stick's radius, so -0.5 is half way back and must count
    // as backward just as -1 does.
    stick->drag(Vec2(0, s.v * stick->radius));
    world.frame();
    EXPECT_EQ(animator->getBool("canRunForward"), s.forward) << s.v;
    EXPECT_EQ(animator->getBool("canRunBackward"), s.backward) << s.v;
  }
}

TEST_F(SoldierTest, RingStayOfOnePointNineThenAgainDoesNotFireAndALongerOneFiresOnce) {
  moveTo(Vec3(10, 0, 0));
  world.seconds(0.2f);
  EXPECT_FALSE(ringMarker->activeSelf());
  world.seconds(1.7f);  // about 1.9 s inside
  moveTo(Vec3(0, 0, 0));
  world.seconds(0.2f);
  EXPECT_TRUE(ringMarker->activeSelf());
  // Leaving puts the timer back to zero. The two stays of 1.9 s add up to 3.8 s, so a timer that
  // carried over would fire early in the second one.
  EXPECT_FLOAT_EQ(soldier->timer, 0.0f);
  moveTo(Vec3(10, 0, 0));
  world.seconds(1.9f);
  // True means the ring step has not been played yet; it turns false when it fires. The checks
  // below use the scenery and the tasks to show that its effects came with it.
  EXPECT_TRUE(soldier->isTriggerOnce);
  EXPECT_TRUE(ringScenery->activeSelf());
  // Brings this stay to about 2.2 s, just over the limit.
  world.seconds(0.3f);  // one stay of more than 2 s
  EXPECT_FALSE(soldier->isTriggerOnce);
  EXPECT_FALSE(ringScenery->activeSelf());
  EXPECT_FALSE(level->TaskList[1]->activeSelf());
  EXPECT_TRUE(level->TaskList[0]->activeSelf());
  // Once per soldier: shown again, it stays shown however long the soldier stands there.
  ringScenery->setActive(true);
  // Longer than the two-second limit, so a ring step that could repeat would have hidden the
  // scenery again.
  world.seconds(3.0f);
  EXPECT_TRUE(ringScenery->activeSelf());
}

TEST_F(SoldierTest, TheFinalDestinationHidesTheReleasedSoldiersEachStep) {
  GameObject* destination = nullptr;
  GameObject* other = nullptr;
  world.build([&] {
    destination = GameObject::create("Destination");
    destination->setTag("FinalDestination");
    destination->transform().setPosition(Vec3(-10, 0, 0));
    destination->addComponent<BoxCollider>(Vec3(3, 3, 3)).setTrigger(true);
    // The marker has to be the destination's first child, since child 0 is the one expected to be
    // hidden.
    GameObject::create("Marker", destination);
    other = GameObject::create("OtherSoldier");
  });
  // The list holds the other soldier and not the one in the volume. Hiding the list therefore
  // leaves the visitor active inside the trigger, and the later steps that hide the other soldier
  // again can still come from him.
  level->ArmyManAsset = {other};
  moveTo(Vec3(-10, 0, 0));
  world.seconds(0.1f);
  EXPECT_FALSE(destination->transform().child(0)->gameObject().activeSelf());
  EXPECT_FALSE(other->activeSelf());
  other->setActive(true);
  world.seconds(0.1f);
  EXPECT_FALSE(other->activeSelf());  // again on a later step
}

TEST(PlayerNavMeshTest, FollowsItsTargetAndSwitchesRootMotion) {
  test::TestWorld world;
  PlayerNavMesh* walker = nullptr;
  GameObject* target = nullptr;
  world.build([&] {
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>(Vec3(40, 1, 40));
    GameObject::create("Navigation")->addComponent<NavMeshSurface>();
    target = GameObject::create("Target");
    target->transform().setPosition(Vec3(8, 0, 0));
    GameObject* w = GameObject::create("Walker");
    w->addComponent<NavMeshAgent>();
    w->addComponent<Animator>();
    walker = &w->addComponent<PlayerNavMesh>();
    walker->target = &target->transform();
  });
  world.seconds(4.0f);
  EXPECT_LT(math::distance(walker->transform().position(), Vec3(8, 0, 0)), 0.3f);
  // Nobody tells the walker about the move, so it has to read the target's position again while it
  // walks. The new leg is about 17.1 m in 6 s, which needs a speed of roughly 2.8 m/s to end
  // within 0.3 m.
  target->transform().setPosition(Vec3(-8, 0, 6));
  world.seconds(6.0f);
  EXPECT_LT(math::distance(walker->transform().position(), Vec3(-8, 0, 6)), 0.3f);

  auto* animator = walker->getComponent<Animator>();
  // Both calls act at once: the animator is read straight after each one, with no frame between.
  walker->switchingOnRootMotion();
  EXPECT_TRUE(animator->applyRootMotion);
  walker->switchingOffRootMotion();
  EXPECT_FALSE(animator->applyRootMotion);
}

TEST(SoldierRouteTest, WalksToTheRingStandsThereThenGoesOnToTheDestination) {
  test::TestWorld world;
  SoldierRoute* route = nullptr;
  Animator* animator = nullptr;
  GameObject *ring = nullptr, *destination = nullptr;
  world.build([&] {
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>(Vec3(40, 1, 40));
    GameObject::create("Navigation")->addComponent<NavMeshSurface>();
    ring = GameObject::create("Ring");
    ring->transform().setPosition(Vec3(6, 0, 0));
    destination = GameObject::create("Destination");
    destination->transform().setPosition(Vec3(6, 0, 8));
    GameObject* s = GameObject::create("Soldier");
    s->addComponent<NavMeshAgent>();
    animator = &s->addComponent<Animator>();
    animator->controller = CharacterAnimation::makeController({});
    route = &s->addComponent<SoldierRoute>();
    // The order of the list is the order of the walk, and current is an index into it: 0 is the
    // ring and 1 the destination.
    route->stops = {&ring->transform(), &destination->transform()};
  });
  world.seconds(0.5f);
  EXPECT_TRUE(animator->getBool("Moving"));
  // 6 m at 2 m/s, then the dwell at the ring.
  world.seconds(4.0f);
  // About 4.5 s have passed and the walk took some 3 s, so the soldier is still in his dwell. The
  // index stays at the ring until the dwell is over.
  EXPECT_EQ(route->current, 0);
  EXPECT_TRUE(route->atStop());
  EXPECT_FALSE(animator->getBool("Moving"));
  // The second leg is 8 m, about 4 s. What is left of the 8 s has to cover the rest of the dwell,
  // so a dwell much over 5 s in all would fail here.
  world.seconds(8.0f);
  EXPECT_EQ(route->current, 1);
  EXPECT_LT(math::distance(route->transform().position(), Vec3(6, 0, 8)), 0.5f);
  world.seconds(5.0f);
  EXPECT_EQ(route->current, 1);  // the last stop is kept
}

// The soldiers of a drop-off level, as the gameplay scene builds them: hidden until the
// drop-off, then off the truck's tail, through their rings and into their destination,
// where the arrival call (Final_Call) wins the level.
TEST(SoldierDropOffTest, SoldiersWalkOffTheTruckThroughTheirRingsAndFinalCallWinsTheLevel) {
  test::TestWorld world;
  Level* level = nullptr;
  PlayerController* player = nullptr;
  GameObject *arrow = nullptr, *flag = nullptr;
  world.build([&] {
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>(Vec3(60, 1, 60));
    GameObject::create("Navigation")->addComponent<NavMeshSurface>();
    auto& manager = GameObject::create("LevelManager")->addComponent<LevelManager>();
    GameObject* l = GameObject::create("Level");
    level = &l->addComponent<Level>();
    manager.currlevel = level;
    for (int i = 0; i < 3; ++i)
      level->TaskList.push_back(GameObject::create("Task" + std::to_string(i)));
    // The flag is set on the level before the soldiers are made; the destination is later expected
    // at its z of -13.
    flag = GameObject::create("FinalDestinationLast", l);
    flag->transform().setPosition(Vec3(0, 0, -13));
    level->FinalDestinationLast = flag;
    GameObject* truck = GameObject::create("Truck");
    truck->addComponent<Rigidbody>().setKinematic(true);
    player = &truck->addComponent<PlayerController>();
    arrow = GameObject::create("ArrowPointer", truck);
    player->arrowPointer = arrow;
    LevelCharacters characters(CharacterLooks::load(APETRUCK_CHARACTERS_FILE), LevelActorSettings{},
                               1);
    // These points are where the rings stand, not where the soldiers start. With one at x = 2 and
    // one at x = -2, the test can tell which side of the truck each soldier steps down on.
    characters.armyMan({2, 0, -7}, l, *level);
    characters.armyMan({-2, 0, -7}, l, *level);
  });
  // Time alone must not start the drop-off: after a second the soldiers are still hidden and
  // nothing is released.
  world.seconds(1.0f);
  ASSERT_EQ(level->ArmyManAsset.size(), 2u);
  auto* drop = level->getComponent<SoldierDropOff>();
  ASSERT_NE(drop, nullptr);
  for (const Ref<GameObject>& s : level->ArmyManAsset)
    EXPECT_FALSE(s->activeSelf()) << "hidden until the drop-off";
  EXPECT_FALSE(drop->released);

  // The drop-off circle shows the soldiers; they step down from the truck's bed (the truck
  // faces +Z), each on the side of its ring.
  level->ArmyManAsset[0]->setActive(true);
  // Only the first soldier was shown, yet after this one frame both must be active: seeing one is
  // enough to release the whole squad.
  world.frame();
  ASSERT_TRUE(drop->released);
  std::vector<ArmyManCharacter*> soldiers;
  for (std::size_t i = 0; i < 2; ++i) {
    GameObject* s = level->ArmyManAsset[i].get();
    ASSERT_TRUE(s->activeSelf());
    Vec3 at = s->transform().position();
    EXPECT_NEAR(at.z, -1.2f, 0.5f) << "beside the bed";
    EXPECT_NEAR(std::abs(at.x), 1.9f, 0.3f);
    // The product is positive only when the soldier and his ring have the same sign of x, that is,
    // when they are on the same side of the truck.
    EXPECT_GT(at.x * drop->rings[i]->transform().position().x, 0) << "on its ring's side";
    soldiers.push_back(s->getComponent<ArmyManCharacter>());
  }
  ASSERT_TRUE(drop->destination->activeSelf());
  EXPECT_NEAR(drop->destination->transform().position().z, -13.0f, 0.01f) << "at the flag";

  // Walking, on the ground, to the rings: each stays over 2 s, so each ring plays once.
  world.seconds(1.0f);
  for (const Ref<GameObject>& s : level->ArmyManAsset) {
    EXPECT_TRUE(s->getComponent<Animator>()->getBool("Moving"));
    EXPECT_NEAR(s->transform().position().y, 0.0f, 0.1f) << "stands on the ground";
  }
  float t = 0;
  // Ends as soon as both ring steps have played. The limit of 8 simulated seconds makes a soldier
  // who never gets there fail the checks below instead of hanging the test.
  while (t < 8.0f && (soldiers[0]->isTriggerOnce || soldiers[1]->isTriggerOnce)) {
    world.frame();
    t += test::TestWorld::kFrameTime;
  }
  EXPECT_FALSE(soldiers[0]->isTriggerOnce);
  EXPECT_FALSE(soldiers[1]->isTriggerOnce);
  EXPECT_FALSE(level->TaskList[1]->activeSelf()) << "the ring step hides the second task";
  // The destination lies 6 m beyond the rings, so playing both ring steps must not be enough to
  // win.
  EXPECT_FALSE(level->levelWon) << "not won before the destination";
  EXPECT_TRUE(arrow->activeSelf());

  // On into the destination: the arrival call wins the level and the squad is taken in.
  t = 0;
  // Stops on the very frame the level is won, so the arrow is checked at that moment; the squad is
  // checked one frame later, after it has been taken in.
  while (t < 10.0f && !level->levelWon) {
    world.frame();
    t += test::TestWorld::kFrameTime;
  }
  EXPECT_TRUE(level->levelWon) << "Final_Call from the soldier in the destination";
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_TRUE(player->getComponent<Rigidbody>()->isKinematic());
  world.frame();
  for (const Ref<GameObject>& s : level->ArmyManAsset)
    EXPECT_FALSE(s->activeSelf()) << "hidden in the destination";
  EXPECT_FALSE(drop->destination->transform().child(0)->gameObject().activeSelf())
      << "its marker hidden";
}

}  // namespace
}  // namespace ape
