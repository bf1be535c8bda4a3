// Chase camera smoothing, body dents, police lights, paint and stickers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/mesh.h"
#include "tests/support/test_world.h"
#include "vehicle/camera_shake.h"
#include "vehicle/car_color_change.h"
#include "vehicle/chase_camera.h"
#include "vehicle/police_lights.h"
#include "vehicle/stickers.h"
#include "vehicle/vehicle_damage.h"

namespace ape::test {
namespace {

// The same step as TestWorld::kFrameTime, so angles stepped by hand advance at the pace of world
// frames.
constexpr float kDt = 1.0f / 60.0f;

// --- dampAngle and the chase view -------------------------------------------------------

TEST(DampAngleTest, TakesTheShortWayAndSettles) {
  struct Case {
    float current, target;
    float firstStepSign;  // which way the first step moves
  };
  // From 10 to 350 is 340 degrees upward but 20 downward through 0, so the first step must be
  // negative. From 179 to -179 is 2 degrees upward through 180, although the plain difference is
  // -358.
  for (Case c : {Case{10, 350, -1}, Case{350, 10, +1}, Case{0, 90, +1}, Case{90, 0, -1},
                 Case{179, -179, +1}}) {
    // dampAngle keeps its speed here between calls, so each angle being smoothed needs a variable
    // of its own that starts at 0.
    float v = 0;
    float a = dampAngle(c.current, c.target, v, 0.3f, kDt);
    EXPECT_EQ(a - c.current > 0 ? 1.0f : -1.0f, c.firstStepSign) << c.current << "->" << c.target;
    for (int i = 0; i < 300; ++i)
      a = dampAngle(a, c.target, v, 0.3f, kDt);
    // Compared as an angle because the result may settle on an equivalent value, such as -10 for a
    // target of 350.
    EXPECT_NEAR(math::deltaAngle(a, c.target), 0.0f, 0.01f) << c.current << "->" << c.target;
  }
}

TEST(DampAngleTest, StopsAtTheTargetInsteadOfOvershooting) {
  // At 500 degrees a second one frame covers about 8.3 degrees, far beyond the 2 that remain. The
  // speed must be cleared along with the clamp, or the next call would carry on past the target.
  float v = 500;  // moving fast toward the target already
  float a = dampAngle(10, 12, v, 0.3f, kDt);
  EXPECT_FLOAT_EQ(a, 12);
  EXPECT_FLOAT_EQ(v, 0);
}

TEST(DampAngleTest, SettlesMostOfTheWayInAboutTheSmoothingTime) {
  float v = 0, a = 0;
  for (int i = 0; i < 18; ++i)
    a = dampAngle(a, 90, v, 0.3f, kDt);  // 0.3 s
  EXPECT_GT(a, 0.5f * 90);
  EXPECT_LT(a, 90);
}

struct ChaseTest : ::testing::Test {
  TestWorld world;
  // Created by a member initializer, which needs a current runtime, so world has to be declared
  // first.
  GameObject* target = GameObject::create("Truck");
  ChaseCamera* chase = nullptr;
  ChaseTest() {
    GameObject* cam = GameObject::create("Camera");
    chase = &cam->addComponent<ChaseCamera>();
    chase->target = &target->transform();
  }
};

TEST_F(ChaseTest, SitsBehindAndAboveLookingDownWithoutRolling) {
  target->transform().setPosition({3, 0, 7});
  target->transform().setEulerAngles({0, 90, 30});  // facing +X and rolled
  world.seconds(3.0f);
  Transform& cam = chase->transform();
  EXPECT_NEAR(cam.eulerAngles().y, 90, 0.1f);
  EXPECT_NEAR(cam.eulerAngles().x, 20, 0.1f);
  float roll = cam.eulerAngles().z;
  // A roll a hair below zero reads as nearly 360, so the distance to zero is measured from both
  // ends.
  EXPECT_NEAR(std::min(roll, 360 - roll), 0, 0.01f) << "the camera never rolls";
  // The pivot is 1 m above the truck's origin. With a 20 degree pitch and a 5 m arm the camera
  // settles near x = 3 - 5 cos 20 = -1.7 and y = 1 + 5 sin 20 = 2.7.
  Vec3 pivot{3, 1, 7};
  EXPECT_NEAR(math::distance(cam.position(), pivot), 5, 1e-3f) << "no mask: always 5";
  EXPECT_LT(cam.position().x, 3) << "behind a truck facing +X";
  EXPECT_GT(cam.position().y, 1) << "and above it";
}

TEST_F(ChaseTest, AWallOnAMaskedLayerPullsTheCameraIn) {
  GameObject* wall = GameObject::create("Wall");
  wall->setLayer(9);
  // The box is 1 m thick, so its faces lie at z = -3 and z = -2, and the ray from the pivot runs
  // toward -Z.
  wall->transform().setPosition({0, 1, -2.5f});  // its near face 2 m behind the pivot
  wall->addComponent<BoxCollider>(Vec3{10, 10, 1});
  world.frame();
  // The mask holds one bit per layer, so layer 9 is bit 9.
  chase->lineOfSightMask = 1u << 9;
  float d = chase->AdjustLineOfSight({0, 1, 0}, {0, 0, -1});
  EXPECT_NEAR(d, 2.0f, 0.05f);
  chase->lineOfSightMask = 1u << 3;  // another layer sees through it
  EXPECT_FLOAT_EQ(chase->AdjustLineOfSight({0, 1, 0}, {0, 0, -1}), 5.0f);
}

TEST_F(ChaseTest, ThePivotTrailsTheTargetsHeightWithinItsLimit) {
  chase->heightLag.lag = 0.35f;
  chase->heightLag.maxOffset = 2.5f;
  world.seconds(4.0f);  // settled
  // The camera's height while the truck stands at 0 and the pivot at 1. Later heights are compared
  // with it, which cancels the fixed height of the arm.
  float rest = chase->transform().position().y;
  target->transform().setPosition({0, 2, 0});  // a jump
  world.frame();
  float lifted = chase->transform().position().y - rest;
  EXPECT_GT(lifted, 0.0f) << "the camera starts to follow";
  EXPECT_LT(lifted, 0.5f) << "but trails the truck, so the jump shows";
  world.seconds(3.0f);
  EXPECT_NEAR(chase->transform().position().y - rest, 2.0f, 0.01f) << "and settles on it";
  target->transform().setPosition({0, 40, 0});  // put back high up
  world.frame();
  // Here rest - 1 is the camera's height above its pivot, so the inner bracket gives the pivot's
  // present height and the whole line how far it hangs below 41. The truck has just jumped 38 m,
  // so without the limit the gap would be far above 2.5.
  float below = 40.0f + 1.0f - (chase->transform().position().y - (rest - 1.0f));
  EXPECT_LE(below, 2.5f + 1e-3f) << "never more than its limit behind";
}

TEST(ChaseTuningTest, ReadsTheHeightLagAndRefusesUnsoundValues) {
  struct Case {
    const char* text;
    bool ok;
    float lag;
  };
  // An empty object is accepted and sets the lag to 0 instead of keeping the old value. The last
  // text differs from a valid key just by its lower-case l, and it is refused rather than ignored.
  const Case cases[] = {
      {R"({"heightLag": 0.4, "maxHeightLag": 2})", true, 0.4f},
      {R"({})", true, 0.0f},
      {R"({"heightLag": -1})", false, 0},
      {R"({"maxHeightLag": 0})", false, 0},
      {R"({"heightlag": 0.4})", false, 0},
  };
  std::filesystem::path file = std::filesystem::temp_directory_path() / "chase_tuning_test.json";
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the text is on disk before loadChaseTuning opens the
      // file.
      std::ofstream out(file);
      out << c.text;
    }
    ChaseHeightLag tuning;
    // A value that appears in none of the texts: finding 9 afterwards proves that a refused file
    // left the tuning untouched.
    tuning.lag = 9;
    auto error = loadChaseTuning(file, tuning);
    EXPECT_EQ(!error.has_value(), c.ok) << c.text;
    EXPECT_FLOAT_EQ(tuning.lag, c.ok ? c.lag : 9.0f) << c.text;
  }
  std::filesystem::remove(file);
}

// --- dents ----------------------------------------------------------------------------------

struct DamageTest : ::testing::Test {
  TestWorld world;
  GameObject* truck = nullptr;
  VehicleDamage* damage = nullptr;
  MeshFilter* body = nullptr;
  AudioSource* crash = nullptr;

  DamageTest() {
    // One build scope for the whole truck, so VehicleDamage wakes when its crash sound and the
    // child mesh are already there.
    world.build([&] {
      truck = GameObject::create("Truck");
      damage = &truck->addComponent<VehicleDamage>();
      crash = &truck->addComponent<AudioSource>();
      crash->clip = makeClip("crash", 1.0f);
      damage->crashSound = crash;
      // A body whose vertices lie 0.001, 0.25 and 0.5 m from a contact point at (0, 0, 2),
      // along the line into the truck's centre.
      GameObject* shell = GameObject::create("Body", truck);
      auto mesh = std::make_shared<Mesh>();
      // The fourth vertex is at the far end, 4 m from the contact, and stands for the part of the
      // body a dent must not reach.
      mesh->vertices = {{0, 0, 1.999f}, {0, 0, 1.75f}, {0, 0, 1.5f}, {0, 0, -2}};
      body = &shell->addComponent<MeshFilter>(mesh);
    });
    world.frame();
  }
  // Looks the mesh up through the filter at each call and compares z alone, which is enough
  // because contact, vertices and centre share one line along Z.
  float movedFrom(std::size_t i, float z) { return std::fabs(body->sharedMesh->vertices[i].z - z); }
  Collision hit(Vec3 velocity, Vec3 point, Vec3 normal) {
    Collision c;
    c.relativeVelocity = velocity;
    ContactPoint p;
    p.point = point;
    p.normal = normal;
    c.contacts.push_back(p);
    return c;
  }
};

TEST_F(DamageTest, ADentFallsOffWithTheSquaredDistance) {
  // The expected depths fit 0.4 * (1 - (d / 0.5)^2): at 0.25 m that is 0.4 * 0.75 = 0.3, and at
  // 0.5 m it reaches 0.
  damage->OnMeshForce({0, 0, 2}, 0.4f);
  EXPECT_NEAR(movedFrom(0, 1.999f), 0.4f, 1e-3f) << "at the contact point";
  EXPECT_NEAR(movedFrom(1, 1.75f), 0.3f, 1e-4f) << "0.25 away: f = 0.25";
  EXPECT_NEAR(movedFrom(2, 1.5f), 0.0f, 1e-6f) << "0.5 away: outside the range";
  EXPECT_NEAR(movedFrom(3, -2), 0.0f, 1e-6f);
  EXPECT_LT(body->sharedMesh->vertices[1].z, 1.75f) << "pushed into the body";
}

TEST_F(DamageTest, AStraightHitAtSpeedTwentyDentsWithForceZeroPointFour) {
  // Velocity and normal oppose each other, which counts as a positive strength: 20 along +Z
  // against a normal of -Z gives 20. The 0.3 m dent below equals the one OnMeshForce makes with
  // 0.4.
  Collision c = hit({0, 0, 20}, {0, 0, 2}, {0, 0, -1});
  damage->OnCollisionEnter(c);
  EXPECT_FLOAT_EQ(damage->colStrength, 20);
  EXPECT_FLOAT_EQ(crash->volume, 0.1f);
  EXPECT_TRUE(crash->isPlaying());
  EXPECT_NEAR(movedFrom(1, 1.75f), 0.3f, 1e-4f);

  // A second hit while the crash sound plays leaves no dent.
  Vec3 before = body->sharedMesh->vertices[1];
  // No frame has run since the first hit, so the 1 s crash clip is still playing. That is what
  // blocks the dent, and the vertex must be exactly equal, not just close.
  damage->OnCollisionEnter(c);
  EXPECT_EQ(body->sharedMesh->vertices[1], before);
}

TEST_F(DamageTest, HitsThatPointAwayOrComeTooCloseDoNotDent) {
  Collision close = hit({0, 0, 20}, {0, 0, 0.5f}, {0, 0, -1});
  damage->OnCollisionEnter(close);
  EXPECT_FALSE(crash->isPlaying()) << "closer than 1 m to the origin: nothing at all";
  // A collision without contacts has no point to measure from, and it must be passed over without
  // a sound.
  Collision empty;
  damage->OnCollisionEnter(empty);
  EXPECT_FALSE(crash->isPlaying());
  Collision away = hit({0, 0, 20}, {0, 0, 2}, {0, 0, 1});
  damage->OnCollisionEnter(away);
  // The strength is checked as well as the mesh, to show that the hit got past the distance test
  // and was turned down for its direction.
  EXPECT_LT(damage->colStrength, 0) << "a normal pointing away gives a negative strength";
  EXPECT_EQ(movedFrom(0, 1.999f), 0.0f);
  EXPECT_EQ(movedFrom(1, 1.75f), 0.0f);
}

TEST_F(DamageTest, ATouchIsNoCrashAndAHitDentsTheMiddleOfTheTouchingPatch) {
  Collision touch = hit({0, 0, 3}, {0, 0, 2}, {0, 0, -1});  // below the 4 m/s of a crash
  damage->OnCollisionEnter(touch);
  EXPECT_FALSE(crash->isPlaying());
  EXPECT_EQ(movedFrom(0, 1.999f), 0.0f);
  // A patch reported by its two ends, each 0.5 m from the vertex at its middle: the dent
  // is centred between them (around either end the vertex would be out of range).
  Collision patch = hit({0, 0, 20}, {0, 0.5f, 2}, {0, 0, -1});
  ContactPoint other = patch.contacts.front();
  other.point = {0, -0.5f, 2};
  patch.contacts.push_back(other);
  damage->OnCollisionEnter(patch);
  EXPECT_TRUE(crash->isPlaying());
  EXPECT_NEAR(movedFrom(0, 1.999f), 0.4f, 1e-3f);
}

// --- camera shake -----------------------------------------------------------------------------

// Turns its camera round a point every frame from wherever it stands, as the driving
// camera's orbit does, and notes where game code sees the camera.
class Orbit : public Behaviour {
 public:
  // Recorded before this frame's turn, so it is the position the previous frame left behind. A
  // shake offset still in the transform at Update would show up here.
  Vec3 seen{0.0f};
  void Update() override {
    seen = transform().position();
    // Turns from the current position instead of computing the orbit afresh, so a leftover offset
    // would be carried along and build up as drift.
    transform().rotateAround(Vec3(0.0f), math::kUp, 20.0f * kDt);
  }
};

TEST(CameraShakeTest, OnlyTheDrawnFrameShakesAndTheShakeDiesAwayWithoutDrift) {
  TestWorld world;
  Orbit *still = nullptr, *shaken = nullptr;
  CameraShake* shake = nullptr;
  world.build([&] {
    // Both cameras start at the same place and turn alike, so the still one shows where the other
    // would be without a shake.
    for (Orbit** o : {&still, &shaken}) {
      GameObject* camera = GameObject::create("Camera");
      camera->transform().setPosition({0, 4, -10});
      *o = &camera->addComponent<Orbit>();
    }
    shake = &shaken->gameObject().addComponent<CameraShake>();
  });
  world.frame();
  shake->Shake(0.3f, 0.4f);
  shake->Shake(0.1f, 2.0f);  // weaker than the one in progress: ignored
  float largest = 0;
  // Twelve frames are 0.2 s, half of the 0.4 s shake, so it is in progress for the whole loop.
  for (int i = 0; i < 12; ++i) {
    world.frame();
    EXPECT_LT(math::distance(shaken->seen, still->seen), 1e-4f) << "game code never sees it";
    float drawn = math::distance(shaken->transform().position(), still->transform().position());
    EXPECT_LE(drawn, 0.3f + 1e-4f);
    EXPECT_NEAR(drawn, math::magnitude(shake->offset()), 1e-4f);
    largest = std::max(largest, drawn);
  }
  // Without a lower bound, a shake that never moved the camera would pass the checks in the loop.
  EXPECT_GT(largest, 0.1f);
  // This brings the total to 0.5 s. Had the second call replaced the first, its 2 s would still be
  // running and isShaking() would be true.
  world.seconds(0.3f);
  EXPECT_FALSE(shake->isShaking()) << "over after its 0.4 s";
  EXPECT_LT(math::distance(shaken->transform().position(), still->transform().position()), 1e-4f)
      << "the orbit did not carry the shake away with it";
}

// --- police lights ----------------------------------------------------------------------------

TEST(PoliceLightsTest, FlashesTheTwelveStepPattern) {
  TestWorld world;
  PoliceLights* police = nullptr;
  Light *red = nullptr, *blue = nullptr;
  AudioSource* siren = nullptr;
  world.build([&] {
    GameObject* car = GameObject::create("Police");
    red = &GameObject::create("Red", car)->addComponent<Light>();
    blue = &GameObject::create("Blue", car)->addComponent<Light>();
    siren = &car->addComponent<AudioSource>();
    police = &car->addComponent<PoliceLights>();
    police->RedLights = {red};
    police->BlueLights = {blue};
    police->policeAudioSource = siren;
    police->policeAudioClips = {makeClip("siren", 2.0f)};
  });
  EXPECT_TRUE(siren->isPlaying()) << "the siren starts at creation";
  // At 60 fps with 20 steps a second, a step lasts three frames after the first.
  struct Step {
    int lightNum;
    bool red, blue;
  };
  world.frame();
  EXPECT_EQ(police->lightNum, 1);
  EXPECT_TRUE(red->enabled());
  EXPECT_FALSE(blue->enabled());
  std::vector<Step> seen;
  // Twelve steps of three frames take 36 frames, so 40 are enough to see the pattern wrap round to
  // step 1.
  for (int i = 0; i < 40; ++i) {
    world.frame();
    // An entry is added when the step number changes, so the list proves the order and the lamps
    // of the steps but not how long each one lasts.
    if (seen.empty() || seen.back().lightNum != police->lightNum) {
      seen.push_back({police->lightNum, red->enabled(), blue->enabled()});
    }
  }
  // Red flashes at steps 1 and 3 and blue at 5 and 7, with a dark step after each flash; steps 8
  // to 12 stay dark before the pattern repeats.
  std::vector<Step> want = {{1, true, false},   {2, false, false},  {3, true, false},
                            {4, false, false},  {5, false, true},   {6, false, false},
                            {7, false, true},   {8, false, false},  {9, false, false},
                            {10, false, false}, {11, false, false}, {12, false, false},
                            {1, true, false}};
  // Stops the test here if steps are missing, because the loop below indexes seen by the length of
  // want.
  ASSERT_GE(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].lightNum, want[i].lightNum) << i;
    EXPECT_EQ(seen[i].red, want[i].red) << "step " << want[i].lightNum;
    EXPECT_EQ(seen[i].blue, want[i].blue) << "step " << want[i].lightNum;
  }

  police->activeLight = false;
  world.frame();
  EXPECT_TRUE(siren->mute);
  EXPECT_FALSE(red->enabled());
  EXPECT_FALSE(blue->enabled());
}

// --- paint and stickers -----------------------------------------------------------------------

TEST(CosmeticsTest, PaintIsPickedAndRotationsStopAfterTheDelay) {
  TestWorld world;
  CarColorChange* paint = nullptr;
  MeshRenderer* bodyRenderer = nullptr;
  RotationTween* spin = nullptr;
  world.build([&] {
    GameObject* car = GameObject::create("Car");
    bodyRenderer = &car->addComponent<MeshRenderer>();
    spin = &GameObject::create("Beacon", car)->addComponent<RotationTween>();
    paint = &car->addComponent<CarColorChange>();
    paint->CarColorList = {makeMaterial("red"), makeMaterial("blue")};
    paint->bodyMesh = bodyRenderer;
    paint->tweenRotaionList = {spin};
    // Set inside the build scope, like the lists above, so the component wakes with its delay and
    // its materials known.
    paint->DisableTime = 1.0f;
  });
  world.frame();
  ASSERT_TRUE(bodyRenderer->material);
  // Either paint is accepted, since the test requires a pick from the list and not a particular
  // one.
  EXPECT_TRUE(bodyRenderer->material->name == "red" || bodyRenderer->material->name == "blue");
  EXPECT_TRUE(spin->enabled());
  // Runs three frames beyond the 1 s delay, so rounding in the summed frame times cannot decide
  // the result.
  world.seconds(1.05f);
  EXPECT_FALSE(spin->enabled());
}

TEST(CosmeticsTest, StickersSwapAndABadIndexIsReported) {
  TestWorld world;
  auto& stickers = GameObject::create("Car")->addComponent<Stickers>();
  auto& door = GameObject::create("Door")->addComponent<MeshRenderer>();
  stickers.stickersList = {&door};
  stickers.matList = {makeMaterial("flames"), makeMaterial("stripes")};
  // Indices count from 0, so 1 selects the second material.
  stickers.StickersTexturesChange(1);
  EXPECT_EQ(door.material->name, "stripes");
  LogCapture log;
  // The list has two materials, so 5 is out of range: the door must keep its stripes and the log
  // must name the index.
  stickers.StickersTexturesChange(5);
  EXPECT_EQ(door.material->name, "stripes");
  EXPECT_TRUE(log.contains("no sticker material 5"));
}

}  // namespace
}  // namespace ape::test
