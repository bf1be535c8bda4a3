// The capture count of a kidnapping level.

#include <gtest/gtest.h>

#include "actors/civilians_enable_disable.h"
#include "mission/level.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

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
    world.frame();
  }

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
  EXPECT_EQ(shownEntries(), 1);
  EXPECT_TRUE(control->activeControl);

  hit(street[4]);
  EXPECT_EQ(label->text, "5/5");
  EXPECT_FALSE(control->activeControl);
  world.seconds(0.95f);
  EXPECT_FALSE(fader->gameObject().activeSelf());
  world.seconds(0.1f);
  ASSERT_TRUE(fader->gameObject().activeSelf());
  // 0.03 a frame: full on the 34th frame of the fill.
  float start = fader->fillAmount();
  int frames = 0;
  while (fader->fillAmount() < 1.0f && frames < 100) {
    world.frame();
    ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(std::ceil((1.0f - start) / 0.03f - 1e-4f)));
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
    post = GameObject::create("Civilian1");
    post->addComponent<BoxCollider>();
  });
  hit(post);
  EXPECT_EQ(counter->humansForEachLevel, 0);
  EXPECT_TRUE(post->activeSelf());
}

struct OrdinaryLevelTest : CiviliansTest {
  OrdinaryLevelTest() : CiviliansTest(false) {}
};

TEST_F(OrdinaryLevelTest, RunningIntoAHumanChangesNothing) {
  std::string before = label->text;
  for (int i = 0; i < 5; ++i)
    hit(street[static_cast<std::size_t>(i)]);
  world.seconds(3.0f);
  EXPECT_EQ(counter->humansForEachLevel, 0);
  EXPECT_EQ(label->text, before);
  EXPECT_TRUE(street[0]->activeSelf());
  EXPECT_TRUE(control->activeControl);
  EXPECT_FALSE(fader->gameObject().activeSelf());
}

}  // namespace
}  // namespace ape
