// The driving HUD and camera views, on a real truck in a real physics world.
#include <gtest/gtest.h>

#include "mission/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/constants.h"
#include "tests/support/physics_fixtures.h"
#include "tests/support/test_world.h"
#include "tests/vehicle/test_truck.h"
#include "vehicle/police_lights.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_settings.h"

namespace ape::test {
namespace {

// An automatic gearbox's label depends on speed as well as gear, while a manual one shows its gear
// even at a standstill, so the table varies gearbox, neutral flag, gear and speed together.
TEST(GearLabelTest, TextAndColourForEachGearbox) {
  const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
  struct Case {
    bool automatic, neutral;
    int gear;
    float speed;
    const char* text;
    Color color;
  };
  // Automatic in gear 1 at speed 0.5 reads N, yet manual in gear 4 at speed 0 reads 4. Gear 0 is
  // reverse and reads R for both gearboxes, and the neutral flag turns a manual label to N even at
  // speed 30.
  for (Case c : {Case{true, false, 1, 0.5f, "N", white}, Case{true, false, 0, 3, "R", red},
                 Case{true, false, 3, 40, "3", green}, Case{true, true, 2, 1.0f, "N", white},
                 Case{false, true, 2, 30, "N", white}, Case{false, false, 4, 0, "4", green},
                 Case{false, false, 0, 5, "R", red}}) {
    auto label = VehicleCamera::gearLabel(c.automatic, c.neutral, c.gear, c.speed);
    EXPECT_EQ(label.text, c.text) << c.automatic << c.neutral << c.gear << " " << c.speed;
    EXPECT_EQ(label.color, c.color) << c.text;
  }
}

TEST(NeedleTest, SweepsFromRestToTheClamp) {
  struct Case {
    float rpm, angle;
  };
  // The sweep is rpm / 20 - 175 degrees, held between -180 and 90: 1000 rpm gives -125, 5300 lands
  // exactly on 90, 5500 would give 100 and stays at 90, and -200 would give -185 and stops at
  // -180.
  for (Case c : {Case{0, -175}, Case{1000, -125}, Case{3500, 0}, Case{5300, 90}, Case{5500, 90},
                 Case{-200, -180}}) {
    EXPECT_FLOAT_EQ(VehicleCamera::needleAngle(c.rpm), c.angle) << c.rpm;
  }
}

// The pointers stay null until build() has run, so each test calls it first, and only once,
// because it appends to views.
struct HudTest : ::testing::Test {
  TestWorld world;
  TestTruck truck;
  VehicleCamera* hud = nullptr;
  Camera* cam = nullptr;
  GameObject *left = nullptr, *right = nullptr, *back = nullptr, *police = nullptr;
  Text *speed = nullptr, *gear = nullptr;
  Image *needle = nullptr, *nitro = nullptr;
  std::vector<Transform*> views;

  // The control scheme is stored before the HUD exists, so the HUD meets it in its first frame.
  // hud->target is not assigned here; the tests rely on the HUD finding this truck by itself.
  void build(const char* scheme) {
    Constants::SetVehicleControl(scheme);
    world.build([&] {
      makeGround(0.0f, Vec3(0, 0, 500), Vec3(400, 2, 1400));
      truck = TestTruck::create();
      truck.root->addComponent<PlayerController>();
      for (int i = 0; i < 2; ++i) {
        GameObject* v = GameObject::create("View" + std::to_string(i), truck.root);
        // The two viewpoints differ only in height, 2 and 3, so a test can tell them apart by
        // position. views keeps the same order as the truck's own list.
        v->transform().setLocalPosition({0, 2.0f + static_cast<float>(i), -3});
        views.push_back(&v->transform());
        truck.control->carSetting.cameraSwitchView.push_back(&v->transform());
      }
      GameObject* camObject = GameObject::create("Main Camera");
      cam = &camObject->addComponent<Camera>();
      hud = &camObject->addComponent<VehicleCamera>();
      hud->myCam = cam;
      GameObject* ui = GameObject::create("HUD");
      left = GameObject::create("Left", ui);
      right = GameObject::create("Right", ui);
      back = GameObject::create("Back", ui);
      // A scheme moves this button sideways only; a y other than zero lets a test see that the
      // height is kept.
      back->transform().setLocalPosition({0, -400, 0});
      hud->leftBtn = left;
      hud->rightBtn = right;
      hud->backBtn = back;
      police = GameObject::create("Police", ui);
      hud->policeLightBtn = police;
      speed = &GameObject::create("Speed", ui)->addComponent<Text>();
      gear = &GameObject::create("Gear", ui)->addComponent<Text>();
      needle = &GameObject::create("Needle", ui)->addComponent<Image>();
      nitro = &GameObject::create("Nitro", ui)->addComponent<Image>();
      // The values are matched by position, so needle must stay before nitro and speed before
      // gear.
      hud->CarUI = {needle, nitro, speed, gear};
    });
    // One frame lets the HUD apply the scheme and take up the truck before a test looks at either.
    world.frame();
  }
};

TEST_F(HudTest, ButtonsSchemeShowsTheSteeringButtons) {
  build("buttons");
  EXPECT_EQ(hud->v_Control, VehicleCamera::vehicleConrtrol::ButtonsControl);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  EXPECT_FLOAT_EQ(back->transform().localPosition().x, 331);
  EXPECT_FLOAT_EQ(back->transform().localPosition().y, -400);
}

TEST_F(HudTest, TiltSchemeHidesThemAndSteersByTiltEvenWhileOrbiting) {
  build("tilt");
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FLOAT_EQ(back->transform().localPosition().x, -558);
  // Tilt has to keep reaching the truck's steering while this flag has the camera orbiting.
  hud->isEndingPoint = true;
  Input::setAcceleration({0.4f, 0, 0});
  world.frame();
  EXPECT_FLOAT_EQ(truck.control->steerAmount, 0.4f);
  // Input is shared by the whole process, so a tilt left set would steer the trucks of later
  // tests.
  Input::reset();
}

TEST_F(HudTest, ThePedalDrivesTheTruckAndTheHudFollows) {
  build("buttons");
  hud->CarAccelForward(1.0f);
  world.seconds(4.0f);
  EXPECT_GT(truck.root->transform().position().z, 5.0f) << "it drove forward";
  int shown = std::stoi(speed->text);
  EXPECT_GT(shown, 0);
  // The display cuts the fraction off instead of rounding: 57.9 shows as 57.
  EXPECT_EQ(shown, static_cast<int>(std::trunc(truck.control->speed)));
  EXPECT_EQ(gear->color, (Color{0, 1, 0, 1}));
  // The needle's angle comes back through a rotation: to a thousandth of a degree.
  EXPECT_NEAR(needle->transform().localEulerAngles().z,
              std::fmod(360.0f - VehicleCamera::needleAngle(truck.control->motorRPM), 360.0f),
              1e-3f);
  // The view widens by one degree per 10 speed units from 60 at rest, so speed 40 gives 64 and the
  // upper limit is met at 300. The half degree of tolerance equals 5 speed units.
  EXPECT_NEAR(cam->fieldOfView, std::clamp(truck.control->speed / 10 + 60, 52.0f, 90.0f), 0.5f);
  hud->CarAccelForward(0.0f);
  // No frame runs after the release, so the pedal must write straight to the controller.
  EXPECT_FLOAT_EQ(truck.control->accelFwd, 0.0f);
}

TEST_F(HudTest, ANewTargetBringsItsOwnControllerToTheButtons) {
  build("buttons");
  TestTruck other;
  world.build([&] { other = TestTruck::create(Vec3(20, 1.0f, 0)); });
  hud->target = &other.root->transform();
  // The change of target is taken up during a frame; the pedal is pressed only after it.
  world.frame();
  hud->CarAccelForward(1.0f);
  EXPECT_FLOAT_EQ(other.control->accelFwd, 1.0f) << "the pedal reaches the new target";
  EXPECT_FLOAT_EQ(truck.control->accelFwd, 0.0f) << "and no longer the old one";
  hud->target = &truck.root->transform();
  world.frame();
  hud->CarAccelForward(0.5f);
  EXPECT_FLOAT_EQ(truck.control->accelFwd, 0.5f);
}

TEST_F(HudTest, ViewsCycleChaseThenEachViewpoint) {
  build("buttons");
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    hud->CameraSwitch();
    seen.push_back(hud->Switch);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  // The loop ended on 0, the chase view, so this press selects 1, which is views[0]: a Switch of n
  // uses viewpoint n - 1.
  hud->CameraSwitch();
  world.frame();
  EXPECT_NEAR(math::distance(hud->transform().position(), views[0]->position()), 0, 1e-3f);
  // The key goes down and up before the frame runs, and the press must still count in that frame.
  Input::setKey(KeyCode::C, true);
  Input::setKey(KeyCode::C, false);
  world.frame();
  EXPECT_EQ(hud->Switch, 2) << "the c key advances the view";
}

TEST_F(HudTest, ResetWorksOnceEveryTwoSeconds) {
  build("buttons");
  truck.root->transform().setEulerAngles({0, 0, 170});  // on its roof
  hud->RestCar();
  EXPECT_FLOAT_EQ(hud->restTime, 2.0f);
  float roll = truck.root->transform().eulerAngles().z;
  // A roll just below zero reads as nearly 360, so the shorter way round is measured: 359.995
  // counts as 0.005.
  EXPECT_NEAR(std::min(roll, 360 - roll), 0, 0.01f) << "upright again";
  truck.root->transform().setEulerAngles({0, 0, 170});
  // No time has passed since the first press, so restTime is still 2 and the truck must stay on
  // its roof.
  hud->RestCar();
  roll = truck.root->transform().eulerAngles().z;
  EXPECT_NEAR(roll, 170, 0.01f) << "a second press within 2 s does nothing";
  // Slightly more than the two seconds, which also shows that the countdown stops at exactly 0 and
  // does not go negative.
  world.seconds(2.1f);
  EXPECT_FLOAT_EQ(hud->restTime, 0.0f);
}

TEST_F(HudTest, PoliceLightToggleAndSchemePanel) {
  build("buttons");
  EXPECT_FALSE(police->activeSelf()) << "no toggle for a truck without police lights";
  TestTruck patrol = TestTruck::create();
  patrol.root->addComponent<PoliceLights>();
  hud->target = &patrol.root->transform();
  world.frame();
  EXPECT_TRUE(police->activeSelf()) << "the toggle shows for a police truck";
  hud->target = &truck.root->transform();
  world.frame();
  EXPECT_FALSE(police->activeSelf());

  hud->PoliceLightSwitch();  // no police lights on this truck: nothing
  EXPECT_EQ(hud->PLValue, 0);
  auto& lights = truck.root->addComponent<PoliceLights>();
  // The lights were added after the last frame, so the switch has to find them at the moment of
  // the press.
  hud->PoliceLightSwitch();
  EXPECT_TRUE(lights.activeLight);
  EXPECT_EQ(hud->PLValue, 1);
  hud->PoliceLightSwitch();
  EXPECT_FALSE(lights.activeLight);

  GameObject* panel = GameObject::create("ControlsPanel");
  auto& settings = panel->addComponent<VehicleSettings>();
  world.frame();
  // Choosing a scheme stores it, updates the HUD's buttons and closes the panel within the call;
  // no frame runs before the checks.
  settings.ControlSelection("tilt");
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace ape::test
