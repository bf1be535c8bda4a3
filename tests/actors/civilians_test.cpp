// The capture count of a kidnapping level.

#include <gtest/gtest.h>

#include "actors/civilian_stroll.h"
#include "actors/civilians_enable_disable.h"
#include "actors/level_characters.h"
#include "mission/level.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

// Builds a level with a quota of 5 and six pairs of objects. The two halves of a pair share a
// name: an inactive display entry in the counter's list and a tagged figure with a collider on the
// street. The name links them, so a hit on one shows the other. Six pairs against a quota of 5
// leave one civilian over for the surplus case.
struct CiviliansTest : ::testing::Test {
  test::TestWorld world;
  Level* level = nullptr;
  Text* label = nullptr;
  GameObject* panel = nullptr;
  Image* fader = nullptr;
  VehicleControl* control = nullptr;
  CiviliansEnableDisable* counter = nullptr;
  std::vector<GameObject*> street;

  explicit CiviliansTest(bool kidnapping = true) {
    world.build([&] {
      GameObject* l = GameObject::create("Level");
      level = &l->addComponent<Level>();
      level->kidnappingLevel = kidnapping;
      level->civiliansForEachLevel = 5;
      label = &GameObject::create("Required")->addComponent<Text>();
      level->requiredCivilians = label;
      panel = GameObject::create("LevelCompletePanel");
      panel->setActive(false);
      level->levelCompletePanel = panel;
      control = &GameObject::create("Truck")->addComponent<VehicleControl>();
      control->activeControl = true;
      fader = &GameObject::create("Fader")->addComponent<Image>();
      fader->setFillAmount(0);
      GameObject* truck = GameObject::create("Catcher");
      counter = &truck->addComponent<CiviliansEnableDisable>();
      counter->levelCompleteFader = fader;
      for (int i = 1; i <= 6; ++i) {
        std::string name = "Civilian" + std::to_string(i);
        GameObject* shown = GameObject::create(name);
        shown->setActive(false);
        counter->humans.push_back(shown);
        GameObject* c = GameObject::create(name);
        c->setTag("Human");
        c->addComponent<BoxCollider>();
        street.push_back(c);
      }
    });
    // Lets the components start: the fader is left active above, and the first test expects it to
    // be hidden by now.
    world.frame();
  }

  // Calls the collision handler directly with only the collider filled in, so no physics step or
  // moving truck is needed. The object passed must carry a collider.
  void hit(GameObject* civilian) {
    Collision c;
    c.collider = civilian->getComponent<Collider>();
    counter->OnCollisionEnter(c);
  }
  int shownEntries() const {
    int n = 0;
    for (const auto& h : counter->humans)
      n += h->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(CiviliansTest, QuotaOfFiveCutsTheControlsFillsAndShowsThePanel) {
  EXPECT_FALSE(fader->gameObject().activeSelf());
  for (int i = 0; i < 4; ++i)
    hit(street[static_cast<std::size_t>(i)]);
  EXPECT_EQ(label->text, "4/5");
  EXPECT_FALSE(street[3]->activeSelf());
  EXPECT_TRUE(counter->humans[3]->activeSelf());
  // Four captures but one entry on show: each capture hides the entry shown before it.
  EXPECT_EQ(shownEntries(), 1);
  EXPECT_TRUE(control->activeControl);

  hit(street[4]);
  EXPECT_EQ(label->text, "5/5");
  EXPECT_FALSE(control->activeControl);
  // The two waits bracket a delay of about 1 s: the fader is still hidden after 0.95 s and visible
  // by 1.05 s.
  world.seconds(0.95f);
  EXPECT_FALSE(fader->gameObject().activeSelf());
  world.seconds(0.1f);
  ASSERT_TRUE(fader->gameObject().activeSelf());
  // 0.03 a frame: full on the 34th frame of the fill.
  float start = fader->fillAmount();
  int frames = 0;
  // The limit of 100 makes a fill that never completes fail the test instead of hanging it.
  while (fader->fillAmount() < 1.0f && frames < 100) {
    world.frame();
    ++frames;
  }
  // The fill may have begun before it was first read, so the expected count starts from that
  // reading: from 0 it is 33.3, rounded up to 34; from 0.03 it is 32.3, rounded up to 33. The
  // small subtraction keeps rounding error from adding a frame to a whole quotient.
  EXPECT_EQ(frames, static_cast<int>(std::ceil((1.0f - start) / 0.03f - 1e-4f)));
  // Brackets the second delay, from full fill to panel: hidden at 0.9 s, shown by 1.1 s.
  world.seconds(0.9f);
  EXPECT_FALSE(panel->activeSelf());
  world.seconds(0.2f);
  EXPECT_TRUE(panel->activeSelf());
  // Renewed while the fill stays full: hidden, it comes back.
  panel->setActive(false);
  world.seconds(0.1f);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(CiviliansTest, ASixthCivilianStaysOnTheStreetAndLeavesTheLabel) {
  for (int i = 0; i < 6; ++i)
    hit(street[static_cast<std::size_t>(i)]);
  // The counter itself is not capped at the quota; the label and the figures are what stay
  // unchanged.
  EXPECT_EQ(counter->humansForEachLevel, 6);
  EXPECT_EQ(label->text, "5/5");
  EXPECT_TRUE(street[5]->activeSelf());
  EXPECT_FALSE(counter->humans[5]->activeSelf());
}

TEST_F(CiviliansTest, TwoDisplayEntriesWithOneNameLeaveTheLaterShown) {
  GameObject* twin = nullptr;
  world.build([&] {
    twin = GameObject::create("Civilian2");
    twin->setActive(false);
  });
  // Appended last, the twin sits at index 6, behind the entry of the same name at index 1, which
  // makes it the later match.
  counter->humans.push_back(twin);
  hit(street[0]);
  hit(street[1]);
  EXPECT_FALSE(counter->humans[1]->activeSelf());
  EXPECT_TRUE(twin->activeSelf());
  EXPECT_EQ(shownEntries(), 1);
}

TEST_F(CiviliansTest, OnlyHumansCount) {
  GameObject* post = nullptr;
  world.build([&] {
    // Shares a display entry's name and has a collider, so the missing tag is the only reason left
    // for it not to count.
    post = GameObject::create("Civilian1");
    post->addComponent<BoxCollider>();
  });
  hit(post);
  EXPECT_EQ(counter->humansForEachLevel, 0);
  EXPECT_TRUE(post->activeSelf());
}

// Same scene with the kidnapping flag off, so a difference in outcome comes from that flag alone.
struct OrdinaryLevelTest : CiviliansTest {
  OrdinaryLevelTest() : CiviliansTest(false) {}
};

TEST_F(OrdinaryLevelTest, RunningIntoAHumanChangesNothing) {
  std::string before = label->text;
  for (int i = 0; i < 5; ++i)
    hit(street[static_cast<std::size_t>(i)]);
  // Waits well past the delay of about 1 s after which a met quota would bring up the fader.
  world.seconds(3.0f);
  EXPECT_EQ(counter->humansForEachLevel, 0);
  EXPECT_EQ(label->text, before);
  EXPECT_TRUE(street[0]->activeSelf());
  EXPECT_TRUE(control->activeControl);
  EXPECT_FALSE(fader->gameObject().activeSelf());
}

// The civilians of a kidnapping level as the gameplay scene builds them: skinned, tagged
// "Human", solid; every second one strolls along its pavement, and the truck coming near
// stops it, alarmed, so it can be run into; the capture takes it off the street.
TEST(LevelCivilianTest, StandsOrStrollsAndStopsAlarmedWhenTheTruckComesNear) {
  test::TestWorld world;
  GameObject *standing = nullptr, *stroller = nullptr, *truck = nullptr;
  Level* level = nullptr;
  CiviliansEnableDisable* counter = nullptr;
  world.build([&] {
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>(Vec3(60, 1, 60));
    GameObject::create("Navigation")->addComponent<NavMeshSurface>();
    level = &GameObject::create("Level")->addComponent<Level>();
    level->kidnappingLevel = true;
    level->civiliansForEachLevel = 3;
    GameObject* street = GameObject::create("Objects");
    LevelCharacters characters(CharacterLooks::load(APETRUCK_CHARACTERS_FILE), LevelActorSettings{},
                               1);
    // Creation order matters: every second civilian strolls, so the first call gives the standing
    // one and the next the stroller.
    standing = characters.civilian({-10, 0, 0}, 90, street);  // faces +X: strolls along Z
    stroller = characters.civilian({10, 0, 0}, 90, street);
    truck = GameObject::create("Truck");
    truck->setTag("Player");
    truck->transform().setPosition(Vec3(0, 0, -40));
    counter = &truck->addComponent<CiviliansEnableDisable>();
  });
  ASSERT_TRUE(standing->compareTag("Human"));
  ASSERT_NE(standing->getComponent<CapsuleCollider>(), nullptr);
  EXPECT_NE(standing->getComponent<CivilianStroll>()->beat.size(), 2u);
  // A beat of two points is what marks a stroller; the standing civilian must not have one.
  EXPECT_EQ(stroller->getComponent<CivilianStroll>()->beat.size(), 2u);
  auto* walk = stroller->getComponent<Animator>();

  world.seconds(2.0f);
  EXPECT_LT(math::distance(standing->transform().position(), Vec3(-10, 0, 0)), 0.2f);
  EXPECT_FALSE(standing->getComponent<Animator>()->getBool("Moving"));
  EXPECT_TRUE(walk->getBool("Moving"));
  Vec3 p = stroller->transform().position();
  EXPECT_NEAR(p.x, 10.0f, 0.3f) << "along its pavement";
  // The absolute value accepts a stroll towards either end of the beat.
  EXPECT_GT(std::abs(p.z), 1.0f);
  EXPECT_NEAR(p.y, 0.0f, 0.1f) << "on the ground";

  // The truck within the alarm distance: it stops where it is and faces the truck.
  truck->transform().setPosition(Vec3(10, 0, -8));
  // One frame lets the stroller notice the truck before its stopping place is read, so the
  // following second measures only drift.
  world.frame();
  Vec3 stopped = stroller->transform().position();
  world.seconds(1.0f);
  EXPECT_TRUE(walk->getBool("Alarmed"));
  EXPECT_FALSE(walk->getBool("Moving"));
  EXPECT_LT(math::distance(stroller->transform().position(), stopped), 0.15f);
  Vec3 to = glm::normalize(Vec3(10, 0, -8) - stopped);
  // Both vectors have length 1, so a dot product above 0.9 means facing within about 26 degrees of
  // the truck.
  EXPECT_GT(glm::dot(stroller->transform().forward(), to), 0.9f) << "facing the truck";

  counter->capture(*stroller);
  EXPECT_FALSE(stroller->activeSelf()) << "taken off the street";
  EXPECT_EQ(counter->humansForEachLevel, 1);

  // Gone again: the other one never strolls, and stays alarmed only while the truck is near.
  truck->transform().setPosition(Vec3(-10, 0, -6));
  // The truck is now 6 units from the standing civilian, nearer than the 40 or so it kept at the
  // start.
  world.seconds(0.5f);
  EXPECT_TRUE(standing->getComponent<Animator>()->getBool("Alarmed"));
  truck->transform().setPosition(Vec3(0, 0, -40));
  world.seconds(0.5f);
  EXPECT_FALSE(standing->getComponent<Animator>()->getBool("Alarmed"));
}

}  // namespace
}  // namespace ape
