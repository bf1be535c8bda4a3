// Guidance in the levels: the arrow over the truck points at its target within a few frames
// and reads from the chase camera; kidnapping levels have none; the objective line never
// tells of a task that is over; a drop-off destination is the white circle it is called; the
// intro has captions.

#include <gtest/gtest.h>

#include <cmath>

#include "mission/arrow_pointer.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/task_1.h"
#include "mission/task_objective.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/gameplay_fixture.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_camera.h"

namespace ape::test {
namespace {

struct GuidanceTest : GamePlayFixture {
  PlayerController& player() { return *findObjectOfType<PlayerController>(); }
  Rigidbody& body() { return *player().getComponent<Rigidbody>(); }
  Level& level() { return *scene.levelManager->currlevel; }
  const std::string& objective() { return scene.uiManager->gameTotalTask_txt->text; }
  void place(Vec3 at, float yaw = 0) {
    body().setKinematic(false);
    player().transform().setPositionAndRotation(at + Vec3(0, 1.2f, 0), math::fromEuler(0, yaw, 0));
    body().setVelocity(Vec3(0));
    body().setAngularVelocity(Vec3(0));
  }
  // Degrees between the arrow's heading on the ground and the bearing to its target.
  float offTarget() {
    Transform& arrow = player().arrowPointer->transform();
    Vec3 tip = arrow.forward(), to = player().target->transform().position() - arrow.position();
    tip.y = to.y = 0;
    if (glm::length(tip) < 1e-3f) return 90.0f;  // straight up or down shows no heading
    float c = glm::dot(glm::normalize(tip), glm::normalize(to));
    return glm::degrees(std::acos(math::clamp(c, -1.0f, 1.0f)));
  }
};

TEST_F(GuidanceTest, TheArrowPointsAtItsTargetWithinAFewFramesAndHoldsItWhileTheTruckTurns) {
  load(1, 1);
  ASSERT_TRUE(player().arrowPointer->activeInHierarchy());
  // The ring's marker at (0, 0, 80) lies to the left of a truck at (60, 0, 80) facing +Z,
  // then, with the truck turned to face it, straight ahead, then behind it.
  struct Case {
    Vec3 at;
    float yaw;
  };
  for (Case c :
       {Case{{60, 0, 80}, 0}, Case{{60, 0, 80}, -90}, Case{{60, 0, 80}, 90}, Case{{0, 0, 40}, 0}}) {
    place(c.at, c.yaw);
    world.frames(8);
    EXPECT_LT(offTarget(), 12.0f) << "8 frames after a turn to yaw " << c.yaw << " at x " << c.at.x;
  }
}

TEST_F(GuidanceTest, TheArrowShowsInTheChaseViewButNotFromTheCabsOwnViewpoints) {
  load(1, 1);
  VehicleCamera& camera = *findObjectOfType<VehicleCamera>();
  auto drawn = [&] {
    world.frames(30);
    return player().arrowPointer->transform().find("Face")->gameObject().activeInHierarchy();
  };
  EXPECT_TRUE(drawn()) << "chase view";
  camera.CameraSwitch();
  EXPECT_FALSE(drawn()) << "over the cab: it would fill the view";
  camera.CameraSwitch();
  EXPECT_FALSE(drawn()) << "at the bumper";
  camera.CameraSwitch();
  EXPECT_TRUE(drawn()) << "chase view again";
}

TEST(ArrowPointerTest, ReadsFromBehindAndAboveWhereverItPoints) {
  // The chase camera 11 m behind and 1.7 m above the arrow, looking at it along +Z (+X is
  // to the right in its picture).
  const Vec3 eye{0, 1.7f, -11}, arrow{0, 0, 0};
  Vec3 look = glm::normalize(arrow - eye);
  Vec3 right = glm::normalize(glm::cross(math::kUp, look));
  Vec3 up = glm::cross(look, right);
  struct Case {
    Vec3 target;
    Vec2 onScreen;  // the way the tip should point in the picture
  };
  for (Case c : {Case{{0, 0, 50}, {0, 1}}, Case{{0, 0, -50}, {0, -1}}, Case{{50, 0, 0}, {1, 0}},
                 Case{{-50, 0, 0}, {-1, 0}}, Case{{30, 0, 30}, {0.7f, 0.7f}}}) {
    Quat q = ArrowPointer::aim(arrow, c.target, eye, ArrowPointerSettings{});
    Vec3 tip = q * Vec3(0, 0, 1), face = q * Vec3(0, 1, 0);
    Vec2 drawn(glm::dot(tip, right), glm::dot(tip, up));
    // Long in the picture (a flat arrow pointing ahead showed a sixth of its length), the
    // way it should point, and its face turned to the camera rather than edge on.
    EXPECT_GT(glm::length(drawn), 0.7f) << c.target.x << ", " << c.target.z;
    EXPECT_GT(glm::dot(glm::normalize(drawn), glm::normalize(c.onScreen)), 0.9f)
        << c.target.x << ", " << c.target.z;
    EXPECT_GT(std::abs(glm::dot(face, glm::normalize(eye - arrow))), 0.5f)
        << c.target.x << ", " << c.target.z;
  }
}

TEST_F(GuidanceTest, AKidnappingLevelHasNoArrow) {
  load(1, 4);
  ASSERT_TRUE(level().kidnappingLevel);
  world.frames(3);
  EXPECT_FALSE(player().arrowPointer->activeInHierarchy());
}

TEST_F(GuidanceTest, TheObjectiveNeverSaysHoldOnOnceTheTruckCanDrive) {
  load(1, 1);
  place({0, 0, 80});  // parked in the paint ring
  for (int i = 0; i < 150 && !scene.uiManager->istasktimerStart; ++i)
    world.frame();
  ASSERT_TRUE(scene.uiManager->istasktimerStart);
  scene.uiManager->localtasktimer = 5.0f;  // the shortest the game draws: ends before the cut-in
  bool sawHoldOn = false, sawFollow = false;
  for (int i = 0; i < 10 * 60 && !level().FinalDestinationPanel->activeSelf(); ++i) {
    world.frame();
    bool canDrive = !body().isKinematic();
    if (!canDrive) sawHoldOn = sawHoldOn || objective() == "The squad is boarding: hold on";
    if (canDrive) {
      EXPECT_NE(objective(), "The squad is boarding: hold on") << "frame " << i;
      sawFollow = sawFollow || objective() == "Follow the arrow";
    }
  }
  EXPECT_TRUE(sawHoldOn) << "while the squad boards";
  EXPECT_TRUE(sawFollow) << "between the boarding and the destination";
  world.frame();
  EXPECT_EQ(objective(), "Take the squad to the green destination");
}

TEST_F(GuidanceTest, TheDropOffDestinationIsAWhiteCircle) {
  load(1, 6);
  ASSERT_EQ(level().FinalDestinationPanel->getComponent<TaskObjective>()->text,
            "Drop the squad in the white circle");
  Transform* pad = level().FinalDestinationPanel->transform().find("FinalDestination/Pad");
  ASSERT_NE(pad, nullptr);
  Color c = pad->getComponent<MeshRenderer>()->material->color;
  EXPECT_GT(std::min({c.r, c.g, c.b}), 0.85f) << "white, not green";
}

TEST_F(GuidanceTest, TheIntroHasCaptionsThatFollowItAndGoWithIt) {
  load(1, 1, true);
  Transform* found = scene.intro->Animation_Panel->transform().find("IntroUI/Captions/CaptionBox");
  ASSERT_NE(found, nullptr);
  GameObject* box = &found->gameObject();
  Text* caption = box->getComponentInChildren<Text>(true);
  world.seconds(1.0f);
  EXPECT_TRUE(box->activeInHierarchy());
  EXPECT_EQ(caption->text, "A busy day in town: the streets are full.");
  world.seconds(12.0f);
  EXPECT_EQ(caption->text, "A taxi stands by, but this job is too big for a taxi.");
  UiPointer::clickPath("IntroUI/SkipBtn");
  world.frames(2);
  EXPECT_FALSE(box->activeInHierarchy()) << "SKIP ends the intro and its captions";
}

}  // namespace
}  // namespace ape::test
