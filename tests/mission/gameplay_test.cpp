// Play-throughs of the authored levels in the real physics world: the truck is placed
// and rolls into the volumes of rings, gates, stars and obstacles, and the level runs to
// its win or loss the way a player's run does.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/game_state_panel.h"
#include "menu/ui_controller.h"
#include "mission/direction_arrow.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/task_1.h"
#include "mission/ui_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/skybox.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/gameplay_scene.h"
#include "scenes/scene_kit.h"
#include "shell/constants.h"
#include "shell/screen_fader.h"
#include "shell/sound_controller.h"
#include "tests/support/gameplay_fixture.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"
#include "vehicle/stickers.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace ape::test {
namespace {

// The accessors look their objects up on every call, so they follow the scene from one load() to
// the next, while a reference a test keeps does not. They dereference without a check, so load()
// has to come first.
struct GamePlayTest : GamePlayFixture {
  Level& level() { return *scene.levelManager->currlevel; }
  UIManager& ui() { return *scene.uiManager; }
  PlayerController& player() { return *findObjectOfType<PlayerController>(); }
  Rigidbody& body() { return *player().getComponent<Rigidbody>(); }
  GameObject* inLevel(const char* path) {
    Transform* t = level().transform().find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
  }
  // Puts the truck at rest at `at` (ground level), facing +Z.
  void place(Vec3 at) {
    Rigidbody& b = body();
    // A task hold or a crash leaves the body kinematic. It is made dynamic first so that the
    // velocities set below apply to a moving body.
    b.setKinematic(false);
    // `at` is a point on the ground and the truck's origin goes 1.2 m above it. The quaternion is
    // given w first, so this is no rotation at all, which faces +Z.
    player().transform().setPositionAndRotation(at + Vec3(0, 1.2f, 0), Quat(1, 0, 0, 0));
    b.setVelocity(Vec3(0));
    b.setAngularVelocity(Vec3(0));
  }
  // Puts the truck `back` metres before `at` rolling toward it at `speed` m/s.
  void rollInto(Vec3 at, float back = 6.0f, float speed = 6.0f) {
    // place() zeroes the velocity, so the speed has to be set after it. With the defaults,
    // rollInto({80, 0, 160}) starts at z = 154 and needs about a second for the 6 m.
    place(at - Vec3(0, 0, back));
    body().setVelocity({0, 0, speed});
  }
  // An unset reference counts as hidden, and so does an active object under an inactive parent.
  bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  float fill() { return player().progressbarchild->fillAmount(); }
  // Runs frames until the condition holds or `limit` seconds pass; the seconds it took.
  template <class F>
  float until(F condition, float limit) {
    // The condition is tested before the first frame, so one that already holds costs no time and
    // returns 0. Running out of time is not a failure here: the result is then about `limit`, and
    // callers check the condition again themselves.
    float t = 0;
    while (!condition() && t < limit) {
      world.frame();
      t += TestWorld::kFrameTime;
    }
    return t;
  }
};

// --- the soldier level, start to finish ----------------------------------------------

// The pointer's search for a task is kept between frames while nothing changed; a marker
// shown again, or the destination once the markers are gone, is found the next frame.
TEST_F(GamePlayTest, ThePointerFindsATaskMarkerShownAgain) {
  load(1, 1);
  GameObject* marker = GameObject::findWithTag("TargetTask");
  ASSERT_NE(marker, nullptr);
  marker->setActive(false);
  ASSERT_EQ(GameObject::findWithTag("TargetTask"), nullptr);
  // Cleared by hand to make the player search again. The inactive marker is no longer found by its
  // tag, so the answer has to be a different one.
  player().target = nullptr;
  world.frames(2);
  EXPECT_EQ(player().target.get(), GameObject::findWithTag("FinalDestination"))
      << "no marker: the destination, or nothing";
  player().target = nullptr;
  marker->setActive(true);
  world.frame();
  EXPECT_EQ(player().target.get(), marker);
  // This time only the target is cleared and nothing in the scene changes, so the kept search
  // result has to be handed out again.
  player().target = nullptr;
  world.frames(2);
  EXPECT_EQ(player().target.get(), marker) << "the same answer again while nothing changed";
}

TEST_F(GamePlayTest, SoldierLevelFromPaintRingToLevelComplete) {
  load(1, 1);
  EXPECT_EQ(ui().gameTotalTask_txt->text, "Park inside the yellow ring until the bar is full");
  GameObject* marker = GameObject::findWithTag("TargetTask");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(player().target.get(), marker) << "the pointer aims at the task's marker first";

  place({0, 0, 80});  // parked in the paint ring
  // Either sign ends the wait: the full bar, or followCounter, which becomes 1 with the pick-up.
  float filled = until([&] { return fill() >= 1.0f || player().followCounter == 1; }, 5.0f);
  // About 100 frames for a full bar is roughly 0.01 a frame. The margin takes in the frames before
  // the ring notices the truck.
  EXPECT_NEAR(filled, 100 * TestWorld::kFrameTime, 0.2f) << "about 100 frames";
  EXPECT_TRUE(body().isKinematic()) << "frozen for the pick-up";
  EXPECT_TRUE(ui().istasktimerStart);
  float timer = ui().localtasktimer;
  // The timer starts at a whole number of seconds from 5 to 9. The lower limit of 4 leaves room
  // for what has already run off.
  EXPECT_GE(timer, 4.0f);
  EXPECT_LE(timer, 9.0f);
  EXPECT_EQ(player().target->name(), "Point0") << "the pointer turns to the route";

  // Each wait ends just past a scheduled step, counted from the full bar: 1.05 s, then 1.30 s,
  // then 7.90 s. Changing one of them shifts every check after it.
  world.seconds(1.05f);
  EXPECT_TRUE(shown(level().Camera_IstPoint)) << "1 s: pick-up camera";
  EXPECT_TRUE(shown(level().Soldier_IN));
  world.seconds(0.25f);
  EXPECT_TRUE(shown(player().Soldiers_intruck)) << "1.2 s: soldiers in the truck";
  EXPECT_EQ(ui().counterOfTaskDone, 1);
  EXPECT_FALSE(ui().msgTaskDoing->text.empty()) << "a dialogue line slid in";
  EXPECT_FALSE(shown(ui().VehicleControlsPanel)) << "controls hidden while the timer runs";

  world.seconds(6.6f);  // 7.9 s after the fill
  EXPECT_FALSE(shown(level().Camera_IstPoint)) << "7.7 s: the cut-in ends";
  EXPECT_TRUE(shown(level().FinalDestinationPanel)) << "the destination appears";
  // The timer lasts 9 s at most and 7.9 s have gone, so no more than about 1.1 s can be left. A
  // shorter timer has already ended and this returns at once.
  until([&] { return !ui().istasktimerStart; }, 3.0f);
  EXPECT_FALSE(body().isKinematic()) << "the timer's end releases the truck";
  EXPECT_TRUE(shown(ui().VehicleControlsPanel));
  // The first count came with the pick-up at 1.2 s, the second with the end of the timer.
  EXPECT_EQ(ui().counterOfTaskDone, 2);
  EXPECT_EQ(ui().gameTotalTask_txt->text, "Take the squad to the green destination");

  // Read just before the arrival, so the check at the end sees the award alone.
  int cashBefore = Constants::GetTotalCash();
  rollInto({80, 0, 160});
  until([&] { return level().levelWon; }, 3.0f);
  ASSERT_TRUE(level().levelWon) << "arrival";
  EXPECT_TRUE(body().isKinematic());
  EXPECT_FALSE(shown(player().arrowPointer));
  world.seconds(1.6f);
  EXPECT_TRUE(shown(level().Camera_LastPoint)) << "1.5 s: drop-off camera";
  EXPECT_TRUE(shown(level().Soldier_Out));
  // Makes 7.1 s with the 1.6 s above, just past the 7 s at which the panel opens.
  world.seconds(5.5f);
  EXPECT_TRUE(shown(ui().levelComplete)) << "7 s after the arrival";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  // Game time is stopped by now, but frames still run, and the commit of the win gets its turn in
  // them.
  world.frames(3);
  EXPECT_EQ(Constants::GetTotalCash(), cashBefore + 50) << "50 x level 1";
  // The level alone is worth 100. A ring or star touched on the way would add to it, so this is a
  // lower limit.
  EXPECT_GE(Constants::GetTotalScore(), 100);
  // LevelStar starts the attempt at 1 and a win without a game over makes it 2. Nothing is stored
  // yet, so 0 + 2 = 2 is written.
  EXPECT_EQ(world.prefs().getInt("MissionModeStars_1_1"), 2) << "1 + a star for no game over";
}

// --- the paint ring ------------------------------------------------------------------

TEST_F(GamePlayTest, LeavingThePaintRingAtSixTenthsResetsTheBar) {
  load(1, 1);
  place({0, 0, 80});
  until([&] { return fill() >= 0.6f; }, 3.0f);
  ASSERT_GE(fill(), 0.6f);
  place({0, 0, 40});  // out of the ring
  // Leaving is noticed through the physics volumes, so the bar is read a few frames after the move
  // and not at once.
  world.frames(3);
  EXPECT_FLOAT_EQ(fill(), 0.0f);
  EXPECT_FALSE(shown(player().progressbarparent));
  place({0, 0, 80});
  // Five frames at about 0.01 each give some 0.05. A bar that went on from its old 0.6 would fail
  // the check below.
  world.frames(5);
  EXPECT_LT(fill(), 0.1f) << "re-entering starts from 0";
}

TEST_F(GamePlayTest, AnotherVolumeLeftAfterTheBarFillsKeepsThePickUp) {
  load(1, 1);
  place({0, 0, 80});
  until([&] { return player().followCounter == 1; }, 5.0f);
  // A soldier's volume passes over the frozen truck and moves off it again.
  GameObject* soldier = GameObject::create("WalkingSoldier");
  soldier->setTag("soldier");
  soldier->transform().setPosition(player().transform().position());
  // A trigger volume, like the ring's own, placed right on the truck. It reports entering and
  // leaving without pushing anything.
  soldier->addComponent<BoxCollider>(Vec3(1, 2, 1)).setTrigger(true);
  // Time for the overlap to register, so that the move afterwards counts as leaving. Leaving the
  // paint ring resets the bar, and a different volume must not have that effect once the pick-up
  // has begun.
  world.frames(10);
  soldier->transform().setPosition({50, 0, 0});
  // Together with the ten frames above this runs past 1.2 s, when the soldiers appear in the
  // truck.
  world.seconds(1.5f);
  EXPECT_TRUE(shown(player().Soldiers_intruck)) << "the pick-up went on";
  EXPECT_EQ(ui().counterOfTaskDone, 1);
}

// --- lifter, oil, gates ---------------------------------------------------------------

TEST_F(GamePlayTest, LifterAndOilRingsHoldTheTruckForTheTaskTimer) {
  load(1, 2);
  // The lifter ring is at z = 60 and the oil ring at z = 140. Each one adds a task, and only with
  // both done is the destination expected.
  for (Vec3 ring : {Vec3(0, 0, 60), Vec3(0, 0, 140)}) {
    int before = ui().counterOfTaskDone;
    rollInto(ring, 5.0f, 4.0f);
    until([&] { return ui().istasktimerStart; }, 3.0f);
    ASSERT_TRUE(ui().istasktimerStart) << ring.z;
    EXPECT_TRUE(body().isKinematic());
    // The return value is the time the truck was held: a timer of 5 to 9 whole seconds, with a
    // little over for the frame in which it ends.
    float held = until([&] { return !ui().istasktimerStart; }, 10.0f);
    EXPECT_GE(held, 4.0f);
    EXPECT_LE(held, 9.2f);
    EXPECT_FALSE(body().isKinematic());
    EXPECT_EQ(ui().counterOfTaskDone, before + 1);
  }
  EXPECT_TRUE(shown(level().FinalDestinationPanel)) << "every task done: the destination shows";
  EXPECT_FALSE(findObjectOfType<VehicleCamera>()->isEndingPoint) << "orbit ended after 3 s";
}

TEST_F(GamePlayTest, BrakingIntoTheOilRingLeavesTheTruckAtRestAfterTheChange) {
  load(1, 2);
  VehicleCamera& cam = *findObjectOfType<VehicleCamera>();
  VehicleControl& car = *player().getComponent<VehicleControl>();
  rollInto({0, 0, 60}, 5.0f, 4.0f);  // the lifter first
  // Both waits are needed: the first sees the lifter's timer start, the second sees it end. The
  // second alone would return at once, before the timer had begun.
  until([&] { return ui().istasktimerStart; }, 3.0f);
  until([&] { return !ui().istasktimerStart; }, 10.0f);
  // Braking hard from about 60 km/h as the truck reaches the oil ring.
  rollInto({0, 0, 140}, 12.0f, 16.5f);
  // The brake is never let go by the test, so a truck that stays at rest afterwards shows that the
  // ring dropped the pedal. At 16.5 m/s (59.4 km/h) the 12 m to the ring take under a second.
  cam.CarAccelBack(-1.0f);
  until([&] { return ui().istasktimerStart; }, 3.0f);
  ASSERT_TRUE(ui().istasktimerStart);
  until([&] { return !ui().istasktimerStart; }, 10.0f);
  // Taken when the timer lets go, so the distance below holds only what the truck does by itself
  // in the next 3 s.
  Vec3 released = player().transform().position();
  world.seconds(3.0f);
  EXPECT_LT(car.speed, 5.0f) << "no input: the truck stays where the change left it";
  EXPECT_LT(glm::length(player().transform().position() - released), 2.0f);
}

TEST_F(GamePlayTest, GatesHoldTheCameraWhileTheTruckPassesThem) {
  load(1, 3);
  VehicleCamera& cam = *findObjectOfType<VehicleCamera>();
  struct Case {
    float gateX;  // the level's gates face +X on the street along z = 80
    int followCounter;
    const char* what;
  };
  for (Case c : {Case{-55, 0, "paint gate before the paint ring"},
                 Case{25, 1, "wash gate after the paint ring"}}) {
    // Set by hand to stand for the two stages of the level, 0 before the paint ring and 1 after
    // it, without filling the bar.
    player().followCounter = c.followCounter;
    // The truck is set into the gate, past it and back rather than driven through. The three
    // frames after each move let the volumes report it.
    place({c.gateX, 0, 80});
    world.frames(3);
    EXPECT_TRUE(cam.isAnimate) << c.what << ": the camera holds";
    place({c.gateX + 10, 0, 80});
    world.frames(3);
    EXPECT_FALSE(cam.isAnimate) << c.what << ": released past the gate";
    // Returns to the near side of the gate, so the next case does not begin next to this one's
    // volume.
    place({c.gateX - 20, 0, 80});
    world.frames(3);
  }
  player().followCounter = 0;
  place({25, 0, 80});  // the wash gate before the paint ring does not hold
  world.frames(3);
  EXPECT_FALSE(cam.isAnimate);
}

// --- rings, stars, obstacles ------------------------------------------------------------

TEST_F(GamePlayTest, GreenRingsAndStarsAreCounted) {
  load(1, 1);
  // Counts afresh on each call, so the same lambda gives the number before and after the pick-ups.
  auto stars = [] { return GameObject::findGameObjectsWithTag("Star").size(); };
  std::size_t starsBefore = stars();
  // From 4 m before each ring at 4 m/s the truck is there in about a second, inside the 1.5 s
  // allowed.
  for (float z : {20.0f, 140.0f}) {
    rollInto({0, 0, z}, 4.0f, 4.0f);
    world.seconds(1.5f);
  }
  EXPECT_EQ(UIManager::RingCrossingCounter, 2);
  EXPECT_TRUE(GameObject::findGameObjectsWithTag("GreenPointer").empty()) << "rings removed";
  for (Vec3 at : {Vec3(0, 0, 50), Vec3(20, 0, 160)}) {
    place(at);
    world.seconds(0.5f);
  }
  EXPECT_TRUE(UIManager::isStarCollect);
  // The attempt starts with LevelStar at 1, so two stars make 3.
  EXPECT_EQ(UIController::LevelStar, 3) << "each star adds one";
  EXPECT_EQ(stars(), starsBefore - 2) << "the pick-ups are removed";
}

TEST_F(GamePlayTest, FourHitsWreckATruckOfHealthFourAndOneObstacleHurtsOncePerSecondAndAHalf) {
  load(1, 1);
  ASSERT_FLOAT_EQ(player().totalHeath, 4.0f);
  GameObject* obstacle = GameObject::findWithTag("Hurdles");
  ASSERT_NE(obstacle, nullptr);
  // The obstacle and its position are taken before the first hit, because a hit removes the
  // "Hurdles" tag for 1.5 s and a search by tag would miss it.
  Vec3 at = obstacle->transform().position();
  // Rolls into the obstacle and backs off again, 0.5 s in all.
  auto hit = [&] {
    rollInto({at.x, 0, at.z}, 5.0f, 5.0f);
    world.seconds(0.5f);
    // Backing off ends the contact. Staying against the box would count as the same hit, as
    // PushingAgainstAnObstacleIsOneHit shows.
    place({at.x, 0, at.z - 20});
  };
  hit();
  EXPECT_FLOAT_EQ(player().currentHeath, 3.0f);
  // Health 3 of 4 is 0.75, shown both as text and as the fill of the bar.
  EXPECT_EQ(player().HeathText->text, "75 %");
  EXPECT_FLOAT_EQ(player().HeathImage->fillAmount(), 0.75f);
  hit();  // again within 1.5 s: the obstacle is "Untagged" for now
  EXPECT_FLOAT_EQ(player().currentHeath, 3.0f);
  // The two calls of hit() took 1 s, so this makes about 2 s since the first began, and the
  // obstacle has its tag back.
  world.seconds(1.0f);
  for (float expected : {2.0f, 1.0f}) {
    hit();
    EXPECT_FLOAT_EQ(player().currentHeath, expected);
    world.seconds(1.5f);
  }
  EXPECT_FALSE(shown(ui().crashedImg));
  // Written out instead of calling hit(), which ends in place(). That would make the body dynamic
  // again and undo the freeze checked below.
  rollInto({at.x, 0, at.z}, 5.0f, 5.0f);
  until([&] { return shown(ui().crashedImg); }, 1.0f);
  EXPECT_FLOAT_EQ(player().currentHeath, 0.0f);
  EXPECT_EQ(player().HeathText->text, "0 %");
  EXPECT_TRUE(shown(ui().crashedImg)) << "the fourth hit crashes";
  EXPECT_TRUE(body().isKinematic());
  // The pop-up is due 4 s after the crash, so the checks sit on both sides of it, at 3.9 s and 4.1
  // s.
  world.seconds(3.9f);
  EXPECT_FALSE(shown(ui().crashPopUp));
  world.seconds(0.2f);
  EXPECT_TRUE(shown(ui().crashPopUp)) << "4 s after the crash";
}

TEST_F(GamePlayTest, PushingAgainstAnObstacleIsOneHit) {
  load(1, 1);
  GameObject* obstacle = GameObject::findWithTag("Hurdles");
  ASSERT_NE(obstacle, nullptr);
  Vec3 at = obstacle->transform().position();
  rollInto({at.x, 0, at.z}, 5.0f, 3.0f);
  findObjectOfType<VehicleCamera>()->CarAccelForward(1.0f);  // the pedal held against the box
  // Longer than three of the 1.5 s spells without the tag. If its return counted the same contact
  // again, the health would fall below 3.
  world.seconds(5.0f);
  EXPECT_FLOAT_EQ(player().currentHeath, 3.0f) << "a contact that persists hurts once";
}

// --- the countdown and the win ------------------------------------------------------------

TEST_F(GamePlayTest, ArrivalWithOneSecondLeftWins) {
  load(1, 1);
  // Opened by hand, which leaves out the tasks that would normally bring the destination up.
  level().FinalDestinationPanel->setActive(true);
  level().time = 1.0f;
  rollInto({80, 0, 160});
  // The limit is as long as the countdown, so the arrival has to come before the time is up.
  until([&] { return level().levelWon; }, 1.0f);
  ASSERT_TRUE(level().levelWon);
  // Runs well past the moment the countdown would have reached 0 and just past the 7 s after which
  // the level-complete panel opens.
  world.seconds(7.2f);
  EXPECT_TRUE(shown(ui().levelComplete));
  EXPECT_FALSE(shown(ui().TimeOutImg)) << "a won level does not time out";
  EXPECT_FALSE(shown(ui().crashPopUp));
}

TEST_F(GamePlayTest, KidnappingLevelPointerNeverTurns) {
  load(1, 4);
  ASSERT_TRUE(level().kidnappingLevel);
  EXPECT_TRUE(shown(ui().CivilianCountPanel));
  EXPECT_EQ(level().requiredCivilians->text, "3");
  Transform& pointer = player().arrowPointer->transform();
  // Gives the pointer a target to turn to, so that its standing still is a result and not just the
  // lack of one.
  player().target = GameObject::findWithTag("Human");
  ASSERT_TRUE(player().target);
  Quat before = pointer.rotation();
  place({20, 0, 0});
  world.seconds(2.0f);
  // The pointer is carried along by the truck, so its rotation in the world should be the truck's
  // rotation times the one it had before. This takes the truck as unrotated when `before` was
  // read.
  EXPECT_LT(math::angle(pointer.rotation(), player().transform().rotation() * before), 0.5f);
}

TEST_F(GamePlayTest, KidnappingLevelIsWonWhenTheQuotaIsCaught) {
  load(1, 4);
  // Fetched once, before the first catch. Caught civilians are deactivated and would drop out of a
  // new search by tag, which would shift the indices.
  std::vector<GameObject*> humans = GameObject::findGameObjectsWithTag("Human");
  ASSERT_GE(humans.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Position and name are copied before the roll, as the catch switches the object off.
    Vec3 at = humans[static_cast<std::size_t>(i)]->transform().position();
    std::string name = humans[static_cast<std::size_t>(i)]->name();
    // 3.5 m at 5 m/s take 0.7 s, so the catch falls within the second that follows.
    rollInto({at.x, 0, at.z}, 3.5f, 5.0f);
    world.seconds(1.0f);
    EXPECT_FALSE(humans[static_cast<std::size_t>(i)]->activeSelf()) << "caught " << i;
    // Civilians are named one by one; the one caught last shows by name under the counter.
    EXPECT_EQ(name, "Civilian" + std::to_string(i + 1));
    // The entry in the panel has the same name as the civilian's object: for i = 0 it is
    // "Civilian1", with the text "Caught: civilian 1".
    GameObject* caught = UiPointer::findPath("InLevelUI/CivilianCountPanel/Caught/" + name);
    ASSERT_NE(caught, nullptr) << name;
    EXPECT_EQ(caught->getComponentInChildren<Text>()->text,
              "Caught: civilian " + std::to_string(i + 1));
  }
  EXPECT_EQ(level().requiredCivilians->text, "3/3");
  EXPECT_TRUE(level().levelWon) << "won at the catch";
  level().time = 0.5f;  // the quota reached with little time left still wins
  // Three times the half second left on the clock, so a countdown still running would have timed
  // out in here.
  world.seconds(1.5f);
  EXPECT_GT(level().time, 0.4f) << "the countdown stopped at the catch";
  world.seconds(5.0f);
  EXPECT_TRUE(shown(ui().levelComplete));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the level-complete screen stops the game";
  EXPECT_FALSE(shown(ui().TimeOutImg));
  EXPECT_FALSE(shown(ui().crashPopUp));
  EXPECT_FALSE(shown(ui().gameOver));
}

TEST_F(GamePlayTest, AWinJustAfterATimeOutCallsOffItsCrashPopUp) {
  load(1, 1);
  level().FinalDestinationPanel->setActive(true);
  // With no time left a single frame is enough to bring up the time-out image. The crash pop-up
  // follows only 4 s later, which leaves the gap this test arrives in.
  level().time = 0.0f;
  world.frame();
  ASSERT_TRUE(shown(ui().TimeOutImg));
  rollInto({80, 0, 160});  // arriving in the 4 s before the pop-up
  until([&] { return level().levelWon; }, 2.0f);
  ASSERT_TRUE(level().levelWon);
  EXPECT_FALSE(shown(ui().TimeOutImg));
  // Covers both delays, the 4 s of the pop-up that must not come and the 7 s of the panel that
  // must.
  world.seconds(7.5f);
  EXPECT_FALSE(shown(ui().crashPopUp));
  EXPECT_TRUE(shown(ui().levelComplete));
}

TEST_F(GamePlayTest, PointerTurnsTowardItsTargetOutsideKidnapping) {
  load(1, 1);
  Transform& pointer = player().arrowPointer->transform();
  place({60, 0, 80});  // the marker at (0, 0, 80) lies to the truck's left
  // The pointer turns over time, so it gets 3 s before it is read.
  world.seconds(3.0f);
  Vec3 f = pointer.forward();
  // Aiming straight at the marker gives f.x = -1. The loose limit accepts a pointer that has not
  // quite finished turning but not one facing the wrong side.
  EXPECT_LT(f.x, -0.5f) << "points toward -X";
}

// --- the in-level UI manager -----------------------------------------------------------

TEST_F(GamePlayTest, SecondTaskTimerStartKeepsTheRemainingTimeAndEndsOnce) {
  load(1, 1);
  // Started directly, without a ring, so only the timer itself is at work.
  ui().TaskTimerShow();
  float first = ui().localtasktimer;
  EXPECT_GE(first, 5.0f);
  EXPECT_LE(first, 9.0f);
  EXPECT_EQ(first, std::floor(first)) << "whole seconds";
  world.seconds(2.0f);
  // A second start while the timer runs must neither draw a new time nor add a second ending.
  ui().TaskTimerShow();
  EXPECT_NEAR(ui().localtasktimer, first - 2.0f, 0.05f);
  GameObject* controls = ui().VehicleControlsPanel.get();
  controls->setActive(true);  // another part shows them: hidden again next frame
  world.frame();
  EXPECT_FALSE(controls->activeSelf());
  int before = ui().counterOfTaskDone;
  // 2.0 s have passed, so first - 1.8 more ends about 0.2 s after the timer does, whichever length
  // was drawn.
  world.seconds(first - 1.8f);
  EXPECT_FALSE(ui().istasktimerStart);
  EXPECT_EQ(ui().counterOfTaskDone, before + 1) << "one completion";
  EXPECT_TRUE(controls->activeSelf());
}

// The parameter is a level of mode 1: level 1 is an ordinary one and level 4 a kidnapping level,
// and each kind has its own list of lines.
class DialogueLinesTest : public GamePlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(DialogueLinesTest, ComeFromTheLinesOfTheKindOfLevel) {
  load(1, GetParam());
  // 1 slides the panel in with a new line, 0 slides it out.
  ui().TaskDesciptionPanel(1);
  bool kidnapping = level().kidnappingLevel;
  const auto& lines = kidnapping ? ui().kidnappingTaskLines : ui().taskLines;
  EXPECT_EQ(lines.size(), kidnapping ? 2u : 4u);
  // Which line is picked is not fixed, so the check is only that it belongs to the list for this
  // kind of level.
  EXPECT_NE(std::find(lines.begin(), lines.end(), ui().msgTaskDoing->text), lines.end());
  ui().TaskDesciptionPanel(0);
  EXPECT_FALSE(ui().msgTaskDoing->text.empty()) << "sliding out leaves the text";
}

INSTANTIATE_TEST_SUITE_P(Levels, DialogueLinesTest, ::testing::Values(1, 4));

TEST_F(GamePlayTest, NoDialogueLinesIsLoggedOnce) {
  load(1, 1);
  // Has to exist before the calls below, as it is what collects their log text.
  LogCapture log;
  ui().TaskDescriptionList_new.clear();
  // A known text, so the check can tell that an empty list leaves the label alone instead of
  // blanking it.
  ui().msgTaskDoing->text = "before";
  ui().TaskDesciptionPanel(1);
  ui().TaskDesciptionPanel(1);
  EXPECT_EQ(ui().msgTaskDoing->text, "before");
  std::string text = log.text();
  std::size_t first = text.find("no dialogue lines");
  ASSERT_NE(first, std::string::npos);
  // Searching on from just past the first match finds a second message if the second call logged
  // one.
  EXPECT_EQ(text.find("no dialogue lines", first + 1), std::string::npos) << "once";
}

TEST_F(GamePlayTest, ViewAndTheCKeyChangeTheViewInAMissionLevel) {
  load(1, 1);
  VehicleCamera& cam = *findObjectOfType<VehicleCamera>();
  ASSERT_TRUE(UiPointer::clickPath("HUD/View"));
  // The camera needs a moment to reach the new view before its distance to the truck means
  // anything.
  world.frames(30);
  EXPECT_EQ(cam.Switch, 1) << "over the cab";
  EXPECT_LT(glm::length(cam.transform().position() - player().transform().position()), 4.0f);
  // Down for one frame and up for the next makes a single press, so the view moves on by one step
  // only.
  Input::setKey(KeyCode::C, true);
  world.frame();
  Input::setKey(KeyCode::C, false);
  world.frame();
  EXPECT_EQ(cam.Switch, 2) << "low at the bumper";
  ASSERT_TRUE(UiPointer::clickPath("HUD/View"));
  // There are three views, so the step after 2 goes back to 0.
  EXPECT_EQ(cam.Switch, 0) << "back to the chase view";
}

TEST_F(GamePlayTest, TheChaseViewStopsAtAWallBehindTheTruckAndNotAtTheTruck) {
  for (int vehicle = 0; vehicle < 5; ++vehicle) {
    // Set before load(), which builds the chosen truck. All five are tried because each has a body
    // of its own that could get in the camera's way.
    world.prefs().setInt("SelectedVehicle", vehicle);
    load(1, 1);
    ASSERT_EQ(player().getComponent<VehicleControl>(),
              findObjectOfType<VehicleCamera>()->carScript.get());
    Transform& cam = findObjectOfType<VehicleCamera>()->transform();
    place({0, 0, 40});
    world.seconds(1.5f);
    // The distance with nothing behind the truck. If the camera took the truck's own body for an
    // obstacle, it would be pulled in below 9 m.
    float open = glm::length(cam.position() - player().transform().position());
    EXPECT_GT(open, 9.0f) << "vehicle " << vehicle << ": its own body does not shorten the view";
    GameObject* wall = nullptr;
    world.build([&] {
      // The wall is 1 m thick and centred on z = 35, so its face toward the truck at z = 40 is at
      // 35.5. The check at 35.4 leaves 10 cm, while the open view would lie far behind the wall.
      wall = kit::makeSolid("Wall", nullptr, {20, 12, 1}, {0, 6, 35}, Color{1, 1, 1, 1});
    });
    world.seconds(0.5f);
    EXPECT_GT(cam.position().z, 35.4f)
        << "vehicle " << vehicle << ": the view stays before the wall";
    // Removed before the next vehicle, whose open view must not be cut short by it.
    destroy(wall);
    world.frame();
  }
}

TEST_F(GamePlayTest, TheTruckWearsTheStickersChosenInTheGarage) {
  // The number in the key is the vehicle's index, so it has to match SelectedVehicle below. The
  // value is an index into matList, hence the check for at least three entries.
  world.prefs().setInt("StickerDesign_0", 2);
  world.prefs().setInt("SelectedVehicle", 0);
  load(1, 1);
  auto* stickers = player().getComponent<Stickers>();
  ASSERT_NE(stickers, nullptr);
  ASSERT_GE(stickers->matList.size(), 3u);
  EXPECT_EQ(stickers->stickersList.front()->material, stickers->matList[2]);
}

TEST_F(GamePlayTest, GameOverOnceSwitchesTheCameraAndPauseStopsTheGame) {
  load(1, 1);
  VehicleCamera& cam = *findObjectOfType<VehicleCamera>();
  // Two entries, so that switching the view has another one to go to.
  cam.cameraSwitchView = {&player().transform(), &player().transform()};
  int view = cam.Switch;
  ui().GameOver();
  int after = cam.Switch;
  EXPECT_NE(after, view) << "the game over switches the view";
  EXPECT_TRUE(shown(ui().gameOver));
  EXPECT_TRUE(UIManager::isPlayerDieOnce);
  ui().GameOver();
  EXPECT_EQ(cam.Switch, after) << "a second game over does nothing";
  // Called directly, this opens the pause even after a game over. It is BackPressed() that
  // declines to do so behind an end panel.
  ui().GamePause();
  EXPECT_TRUE(shown(ui().pause));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
}

TEST_F(GamePlayTest, DrivingControlsStayHiddenWhileAnEndPanelIsUp) {
  // Each row names a method that opens a panel and the member that holds it, as pointers to
  // members, so one loop can run them on whichever UI manager the latest load() made.
  struct Case {
    const char* name;
    void (UIManager::*show)();
    Ref<GameObject> UIManager::*panel;
    bool closable;  // the panel can go again without a scene change
  };
  for (const Case& c :
       {Case{"level complete", &UIManager::LevelComplete, &UIManager::levelComplete, false},
        Case{"game over", &UIManager::GameOver, &UIManager::gameOver, false},
        Case{"crash pop-up", &UIManager::WatchVideoPopUpShow, &UIManager::crashPopUp, true},
        Case{"pause", &UIManager::GamePause, &UIManager::pause, true}}) {
    load(1, 1);
    ASSERT_TRUE(shown(ui().VehicleControlsPanel)) << c.name;
    (ui().*c.show)();
    // Checked before any frame has run and again after one, since the manager's work in a frame
    // could bring the controls back.
    EXPECT_FALSE(shown(ui().VehicleControlsPanel)) << c.name << ": hidden at once";
    world.frame();
    EXPECT_FALSE(shown(ui().VehicleControlsPanel)) << c.name;
    // The level-complete and game-over panels end the attempt, so there is no return of the
    // controls to check for them.
    if (!c.closable) continue;
    (ui().*c.panel)->setActive(false);
    world.frame();
    EXPECT_TRUE(shown(ui().VehicleControlsPanel)) << c.name << ": back once the panel goes";
  }
}

// --- the back button, held pedals and pausing --------------------------------------------

TEST_F(GamePlayTest, EscapePausesTheLevelAndResumesIt) {
  load(1, 1);
  // One full press: the key is down for a frame and up for the next, so the second call counts as
  // a new press. It also has to work while the time scale is 0.
  auto escape = [&] {
    Input::setKey(KeyCode::Escape, true);
    world.frame();
    Input::setKey(KeyCode::Escape, false);
    world.frame();
  };
  escape();
  EXPECT_TRUE(shown(ui().pause));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  escape();
  EXPECT_FALSE(shown(ui().pause));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(shown(ui().VehicleControlsPanel));
}

TEST_F(GamePlayTest, APedalHeldWhenAPanelHidesTheControlsIsLetGo) {
  load(1, 1);
  VehicleControl& car = *player().getComponent<VehicleControl>();
  GameObject* accel = UiPointer::findPath("HUD/Accel");
  ASSERT_NE(accel, nullptr);
  Vec2 at = accel->getComponent<RectTransform>()->rect().center();
  // 7 is the pointer's id. The same id is used for the lift below, which makes it the same finger.
  UiPointer::downAt(at, 7);
  world.frame();
  ASSERT_FLOAT_EQ(car.accelFwd, 1.0f);
  ui().WatchVideoPopUpShow();  // the crash pop-up takes the screen under the finger
  // Checked before the finger lifts, so it is the hiding of the controls that let the pedal go and
  // not the release of the button.
  EXPECT_FLOAT_EQ(car.accelFwd, 0.0f);
  UiPointer::upAt(at, 7);  // the finger lifts over the pop-up
  ui().crashPopUp->setActive(false);
  world.frames(2);
  ASSERT_TRUE(shown(ui().VehicleControlsPanel));
  EXPECT_FLOAT_EQ(car.accelFwd, 0.0f) << "the truck does not drive off after the continue";

  // A pedal held by other means (a key, a pad) is let go as well.
  findObjectOfType<VehicleCamera>()->CarAccelBack(-1.0f);
  // No finger and no button are involved here, so the pedal has to be reset on the vehicle itself.
  ui().GamePause();
  EXPECT_FLOAT_EQ(car.accelBack, 0.0f);
}

TEST_F(GamePlayTest, LifterAndOilRingsLetGoOfThePedals) {
  load(1, 2);
  VehicleCamera& cam = *findObjectOfType<VehicleCamera>();
  VehicleControl& car = *player().getComponent<VehicleControl>();
  for (Vec3 ring : {Vec3(0, 0, 60), Vec3(0, 0, 140)}) {
    rollInto(ring, 5.0f, 4.0f);
    // Set once and never released by the test, so the 0 found when the timer starts is the ring's
    // doing.
    cam.CarAccelForward(1.0f);  // a key held into the ring
    until([&] { return ui().istasktimerStart; }, 3.0f);
    ASSERT_TRUE(ui().istasktimerStart) << ring.z;
    EXPECT_FLOAT_EQ(car.accelFwd, 0.0f) << ring.z;
    until([&] { return !ui().istasktimerStart; }, 10.0f);
  }
}

TEST_F(GamePlayTest, PauseIsNotOfferedOverTheEndPanelsOrTheCrashPopUp) {
  for (void (UIManager::*show)() :
       {&UIManager::LevelComplete, &UIManager::GameOver, &UIManager::WatchVideoPopUpShow}) {
    load(1, 1);
    ASSERT_TRUE(shown(ui().pauseBtn));
    ASSERT_TRUE(shown(ui().vehiclesBtn));
    (ui().*show)();
    world.frame();
    EXPECT_FALSE(shown(ui().pauseBtn));
    EXPECT_FALSE(shown(ui().vehiclesBtn)) << "nor CONTROLS, which sat over the panel";
    // The time scale is read and not assumed, as the point is only that the back button leaves it
    // as the panel set it.
    float scale = Time::timeScale();
    ui().BackPressed();
    EXPECT_FALSE(shown(ui().pause)) << "back does not pause behind the panel either";
    EXPECT_FLOAT_EQ(Time::timeScale(), scale);
  }
}

TEST_F(GamePlayTest, CONTROLSComesBackAfterAPauseThatHidIt) {
  load(1, 1);
  ASSERT_TRUE(shown(ui().vehiclesBtn));
  ui().GamePause();
  // The button follows the panels from frame to frame, so a frame is run after each change before
  // it is looked at.
  world.frame();
  EXPECT_FALSE(shown(ui().vehiclesBtn));
  ui().BackPressed();  // resumes
  world.frame();
  EXPECT_FALSE(shown(ui().pause));
  EXPECT_TRUE(shown(ui().vehiclesBtn));
}

TEST_F(GamePlayTest, TheLevelsBannersBarsAndPopUpsLeaveEachOtherClear) {
  load(1, 1);
  auto rectOf = [](GameObject* o) {
    // A wrong path shows up as a failure here. The empty rectangle returned for it keeps the test
    // from crashing on a null pointer.
    EXPECT_NE(o, nullptr);
    return o != nullptr ? o->getComponent<RectTransform>()->rect() : UiRect{};
  };
  // Looks under the UI manager first and then from the top of the scene, so both "PaintBar" and
  // "HUD/Brake" can be named in the table.
  auto at = [&](const char* path) -> GameObject* {
    Transform* t = ui().transform().find(path);
    if (t == nullptr)
      t = UiPointer::findPath(path) ? &UiPointer::findPath(path)->transform() : nullptr;
    return t != nullptr ? &t->gameObject() : nullptr;
  };
  auto overlap = [](const UiRect& a, const UiRect& b) {
    // The comparisons are strict, so two rectangles that only share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  // Where the truck is drawn by the chase view: the middle of the screen's lower half.
  const UiRect truck{760, 180, 400, 330};
  struct Case {
    const char* a;
    const char* b;
  };
  for (const Case& c :
       {Case{"CrashedImg", "CrashPopUp/Title"}, Case{"TimeOutImg", "CrashPopUp/Title"},
        Case{"PaintBar", "HUD/Brake"}, Case{"PaintBar/Title", "HUD/Brake"},
        Case{"PaintBar", "Health"}, Case{"PaintBar/Title", "Health"}}) {
    EXPECT_FALSE(overlap(rectOf(at(c.a)), rectOf(at(c.b)))) << c.a << " over " << c.b;
  }
  // The truck's area spans x from 760 to 1160 and y from 180 to 510, and neither the bar nor its
  // title may reach into it.
  EXPECT_FALSE(overlap(rectOf(at("PaintBar")), truck));
  EXPECT_FALSE(overlap(rectOf(at("PaintBar/Title")), truck));
}

TEST_F(GamePlayTest, TheControlsPopUpTellsTheSchemeAndHoldsTheLevel) {
  struct Case {
    const char* scheme;
    const char* says;
  };
  for (const Case& c : {Case{"buttons", "< and > to steer"}, Case{"tilt", "tilt the device"}}) {
    load(1, 1);
    // Chosen before the pop-up opens, since its text has to describe the scheme in force.
    Constants::SetVehicleControl(c.scheme);
    ui().ShowControlsPopUp();
    // The pop-up is a copy of a template, which gives it the "(Clone)" name. Closing it removes
    // the copy, so the search after the back button finds nothing.
    GameObject* popUp = GameObject::find("ControlsPopUp(Clone)");
    ASSERT_NE(popUp, nullptr);
    Transform* body = popUp->transform().find("Body/Label");
    ASSERT_NE(body, nullptr);
    const std::string& text = body->gameObject().getComponent<Text>()->text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.scheme << ": " << text;
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the level waits under it";
    world.frame();
    EXPECT_FALSE(shown(ui().pauseBtn));
    ui().BackPressed();  // the back button closes it
    world.frame();
    EXPECT_EQ(GameObject::find("ControlsPopUp(Clone)"), nullptr);
    // Nothing else holds the level here, so time runs again. In the test below the pause is still
    // open and the scale stays at 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(GamePlayTest, TheSchemeIsChosenOnTheHintAlsoFromThePause) {
  load(1, 1);
  Constants::SetVehicleControl("buttons");
  ui().GamePause();
  ASSERT_TRUE(UiPointer::clickPath("InLevelUI/Pause/ControlsBtn"));
  world.frame();
  ASSERT_TRUE(UiPointer::clickPath("InLevelUI/ControlsPopUp(Clone)/TiltBtn"));
  world.frame();
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
  EXPECT_FALSE(shown(findObjectOfType<VehicleCamera>()->leftBtn)) << "the HUD follows at once";
  EXPECT_EQ(GameObject::find("ControlsPopUp(Clone)"), nullptr);
  EXPECT_TRUE(shown(ui().pause)) << "back on the pause panel";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  // Put back so that the tilt scheme does not stay chosen after this test.
  Constants::SetVehicleControl("buttons");
}

TEST_F(GamePlayTest, LevelCompleteOffersTheLuckyBonusOnlyOnTheLuckyLevel) {
  // The shipped lucky levels are 3, 6 and 9: level 3 is the next one, level 1 is not.
  load(1, 1);
  ui().LevelComplete();
  world.frame();
  // The argument includes inactive objects in the search, so the panel is found whatever its
  // state.
  auto* lucky = ui().levelComplete->getComponentInChildren<GameStatePanel>(true);
  ASSERT_NE(lucky, nullptr);
  EXPECT_EQ(lucky->ref_BonusText->text, "on Level: 3");
  EXPECT_FALSE(lucky->ref_Bonus_btn->interactable) << "level 1 is not lucky";
  EXPECT_LT(lucky->ref_Bonus_btn->getComponent<Image>()->color.a, 0.9f) << "and looks so";
  // The button is not interactable, yet a press on it still has to change the text.
  ASSERT_TRUE(UiPointer::clickPath("InLevelUI/LevelComplete/LuckyBonus/BonusBtn"));
  EXPECT_EQ(lucky->ref_BonusText->text, "Win level 3 first") << "a press says why";
}

TEST_F(GamePlayTest, WinningTheLuckyLevelPaysItsBonusOnce) {
  load(1, 3);
  ui().LevelComplete();
  world.frame();
  auto* lucky = ui().levelComplete->getComponentInChildren<GameStatePanel>(true);
  ASSERT_NE(lucky, nullptr);
  ASSERT_TRUE(lucky->ref_Bonus_btn->interactable);
  // Read after the win has been committed, so the difference below is the prize without the
  // level's own award.
  int cash = world.prefs().getInt("TotalCash");
  lucky->ref_Bonus_btn->onClick.invoke();
  // The prize is one of three amounts, so it is worked out from the cash and then looked for in
  // the message.
  int prize = world.prefs().getInt("TotalCash") - cash;
  EXPECT_TRUE(prize == 100 || prize == 150 || prize == 200) << prize;
  EXPECT_TRUE(shown(lucky->ref_congratsPanel));
  EXPECT_NE(lucky->ref_bonusMsg->text.find(std::to_string(prize)), std::string::npos);
  lucky->disableCongratsPanel();
  EXPECT_FALSE(shown(lucky->ref_congratsPanel));
  // Index 0 stands for level 3, the first of the lucky levels. With it claimed, the panel moves on
  // to the next one, 6.
  EXPECT_EQ(world.prefs().getInt("luckyLevelStatus0"), 1);
  EXPECT_FALSE(lucky->ref_Bonus_btn->interactable) << "claimed";
  EXPECT_EQ(lucky->ref_BonusText->text, "On Level: 6");
}

TEST_F(GamePlayTest, ClosingAPanelDuringTheTaskTimerLeavesTheControlsHidden) {
  load(1, 1);
  ui().TaskTimerShow();
  world.frame();
  ui().GamePause();
  // The panel is closed directly and the task timer is still on. The controls may return only when
  // neither a panel nor the timer holds them back.
  ui().pause->setActive(false);
  world.frame();
  EXPECT_FALSE(shown(ui().VehicleControlsPanel)) << "the task timer still holds them";
}

// --- the intro -----------------------------------------------------------------------------

TEST_F(GamePlayTest, IntroCamerasDrawTheModesSky) {
  // Mode 2 has a sky of its own (the desert), unlike the first one a camera would fall back on.
  {
    const int mode = 2;
    load(mode, 1, /*intro=*/true);
    // The driving camera's sky is the reference. Each intro camera has to carry the very same
    // material, or the sky would change between shots.
    Skybox* driving = findObjectOfType<VehicleCamera>()->getComponent<Skybox>();
    ASSERT_NE(driving, nullptr);
    ASSERT_TRUE(driving->material) << mode;
    Task_1& intro = *scene.intro;
    for (const Ref<GameObject>& shot :
         {intro.Camera_Start, intro.Camera2, intro.Camera3, intro.cameralast}) {
      ASSERT_TRUE(shot);
      Skybox* sky = shot->getComponent<Skybox>();
      ASSERT_NE(sky, nullptr) << shot->name();
      EXPECT_EQ(sky->material, driving->material) << "mode " << mode << ", " << shot->name();
    }
  }
}

TEST_F(GamePlayTest, IntroPlaysOnceAndHoldsTheLevelUntilItEnds) {
  load(1, 1, /*intro=*/true);
  Task_1& intro = *scene.intro;
  // The counter is written when the intro starts, not when it ends.
  EXPECT_EQ(world.prefs().getInt("VideoPlayCounter"), 1) << "marked at once";
  EXPECT_TRUE(shown(intro.Animation_Panel));
  EXPECT_FALSE(shown(intro.GamePlay_Panel));
  float start = level().time;
  // Just past the taxi swap at 21.2 s. The further 10 s make 31.5 s, just past the change to
  // gameplay at 31.2 s.
  world.seconds(21.5f);
  EXPECT_FALSE(intro.Taxi1->activeSelf());
  EXPECT_TRUE(intro.Taxi2->activeSelf()) << "21.2 s: taxi swap";
  EXPECT_FLOAT_EQ(level().time, start) << "the level waits for the intro";
  world.seconds(10.0f);
  EXPECT_TRUE(shown(intro.GamePlay_Panel)) << "31.2 s: gameplay";
  EXPECT_FALSE(shown(intro.Animation_Panel));
  world.seconds(1.0f);
  EXPECT_LT(level().time, start);
}

TEST_F(GamePlayTest, SkipStopsEveryLaterStep) {
  load(1, 1, /*intro=*/true);
  Task_1& intro = *scene.intro;
  // Before the taxi swap at 21.2 s, so that step is still to come when the skip is pressed.
  world.seconds(15.0f);
  intro.Skip_Button();
  EXPECT_TRUE(shown(intro.GamePlay_Panel));
  EXPECT_FALSE(shown(intro.Animation_Panel));
  // Brings the total to 35 s, beyond the last step at 31.2 s, so any step that outlived the skip
  // would have shown itself.
  world.seconds(20.0f);
  EXPECT_TRUE(intro.Taxi1->activeSelf()) << "no taxi swap after a skip";
  EXPECT_FALSE(intro.Taxi2->activeSelf());
  // Either outcome will do: the object is gone, or its sound is switched off.
  GameObject* ambience = GameObject::find("Camera");
  EXPECT_TRUE(ambience == nullptr || !ambience->getComponent<AudioSource>()->enabled());
}

}  // namespace
}  // namespace ape::test
