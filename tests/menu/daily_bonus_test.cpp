// The seven-day login calendar: when a bonus is due at a menu start, what each day pays,
// the day counter over a week and past day 7, a clock set back, and an unreadable or
// missing time of the last collection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/check_daily_bonuns.h"
#include "menu/daily_bonus_ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Index 0 is day 1, so a day's amount is found at day - 1.
const std::vector<int> kAmounts = {10, 20, 30, 40, 50, 60, 100};

// Each test gets a fixture of its own, with new saved values and a new clock. Within a test both
// outlive the menu, so calling startMenu again plays a later start of the same player.
struct DailyBonus : ::testing::Test {
  TestWorld world;
  Ref<GameObject> menu;
  Ref<GameObject> popUp;
  Ref<DailyBonusUiController> calendar;

  // A fixed time lets the tests compare the saved time as exact text.
  DailyBonus() { world.clock().set(DateTime(2026, 3, 2, 9, 0, 0)); }

  // One menu start: the checker and its (hidden) pop-up, then a second and a bit of frames.
  void startMenu() {
    // Only true from the second start on. The frame lets the old menu go before the new one is
    // built.
    if (menu) {
      destroy(menu.get());
      world.frame();
    }
    world.build([&] {
      menu = GameObject::create("Menu");
      popUp = GameObject::create("DailyBonus", menu.get());
      auto& ui = popUp->addComponent<DailyBonusUiController>();
      // Parallel to RewardImages: entry i of both belongs to day i + 1.
      ui.RewardAmount = kAmounts;
      for (int i = 0; i < 7; ++i) {
        GameObject* day = GameObject::create("Day" + std::to_string(i + 1), popUp.get());
        ui.RewardImages.push_back(&day->addComponent<Button>());
        // The order of the two children matters: the first test reads the amount as child 1.
        GameObject::create("Collected", day)->setActive(false);
        GameObject::create("Amount", day)->addComponent<Text>();
      }
      popUp->setActive(false);
      calendar = &ui;
      auto& check = menu->addComponent<CheckDailyBonuns>();
      check.DailyBonus = popUp;
    });
    // The pop-up appears after a second, and the extra tenth keeps the check clear of that edge.
    world.seconds(1.1f);
  }
  bool shown() const { return popUp->activeSelf(); }
  // Which day buttons can be pressed and which show their collected mark, as "u" / "c" / ".".
  std::string days() const {
    std::string out;
    for (int i = 0; i < 7; ++i) {
      bool usable = calendar->RewardImages[i]->interactable;
      bool marked = calendar->collectedMark(i)->activeSelf();
      // A usable day shows as "u" even if its mark is visible. With two days collected and the
      // third due, the text is "ccu....".
      out += usable ? 'u' : marked ? 'c' : '.';
    }
    return out;
  }
  // Calls the handler directly, without a click, so it does not check whether the button is
  // usable. Days count from 1, and a number outside 1 to 6 goes to day 7.
  void collect(int day) {
    switch (day) {
      case 1:
        calendar->RewardCollected_Day1();
        break;
      case 2:
        calendar->RewardCollected_Day2();
        break;
      case 3:
        calendar->RewardCollected_Day3();
        break;
      case 4:
        calendar->RewardCollected_Day4();
        break;
      case 5:
        calendar->RewardCollected_Day5();
        break;
      case 6:
        calendar->RewardCollected_Day6();
        break;
      default:
        calendar->RewardCollected_Day7();
        break;
    }
  }
  // The number of days collected in the current week, 0 to 6.
  int gift() { return world.prefs().getInt(PrefKeys::currentGiftCollected); }
};

TEST_F(DailyBonus, FreshInstallShowsDayOneAfterASecondAndPaysIt) {
  startMenu();
  ASSERT_TRUE(shown());
  EXPECT_EQ(days(), "u......");
  auto amount = [&](int i) {
    return calendar->RewardImages[i]->transform().child(1)->gameObject().getComponent<Text>()->text;
  };
  EXPECT_EQ(amount(0), "X10");
  EXPECT_EQ(amount(6), "X100");
  collect(1);
  EXPECT_EQ(Constants::GetTotalCash(), 10);
  EXPECT_EQ(gift(), 1);
  EXPECT_TRUE(world.prefs().hasKey(PrefKeys::hasLogin));
  EXPECT_EQ(days(), "c......");
  // Still exactly nine o'clock, as the frames run by startMenu do not move the test clock.
  EXPECT_EQ(world.prefs().getString(PrefKeys::loginDayTime), "2026-03-02 09:00:00");
}

TEST_F(DailyBonus, SevenConsecutiveDaysPayEachAmountAndWrapToDayOne) {
  int cash = 0;
  // The eighth day is there to show the wrap: its index is (8 - 1) % 7 = 0, so it pays 10 again
  // and brings the cash from 310 to 320.
  for (int day = 1; day <= 8; ++day) {
    SCOPED_TRACE(day);
    startMenu();
    ASSERT_TRUE(shown());
    int index = (day - 1) % 7;
    EXPECT_EQ(days()[index], 'u') << days();
    // The days before the current one carry their marks; on day 8 this part is empty, as the new
    // week starts without marks.
    EXPECT_EQ(days().substr(0, index), std::string(index, 'c'));
    collect(index + 1);
    cash += kAmounts[index];
    EXPECT_EQ(Constants::GetTotalCash(), cash);
    EXPECT_EQ(gift(), day % 7) << "day 7 sets the counter back to day 1";
    // Exactly 24 hours would not be enough for the next bonus, hence the extra minute.
    world.clock().advance(TimeSpan::fromHours(24) + TimeSpan::fromMinutes(1));
  }
}

TEST_F(DailyBonus, TheBonusIsDueOnlyMoreThanADayAfterTheLastCollection) {
  struct Case {
    double hours;  // from the last collection to the menu start; negative: clock set back
    bool due;
  };
  for (const Case& c : {Case{23, false}, Case{24, false}, Case{24.01, true}, Case{25, true},
                        Case{-5, false}, Case{-30, false}, Case{72, true}}) {
    SCOPED_TRACE(c.hours);
    // A player with two days collected, last paid at nine. The values are written again for each
    // case, since an earlier start may have changed them.
    world.prefs().setInt(PrefKeys::hasLogin, 0);
    world.prefs().setInt(PrefKeys::currentGiftCollected, 2);
    world.prefs().setString(PrefKeys::loginDayTime, "2026-03-02 09:00:00");
    // 24.01 hours is 36 seconds past the full day, and -30 hours puts the clock at 03:00 on the
    // day before.
    world.clock().set(DateTime(2026, 3, 2, 9, 0, 0).addHours(c.hours));
    startMenu();
    EXPECT_EQ(shown(), c.due);
    if (c.due) {
      EXPECT_EQ(days(), "ccu....") << "a skipped day keeps the calendar's place";
    }
  }
}

TEST_F(DailyBonus, AnUnreadableOrMissingLastTimeMakesTheBonusDueAndIsWrittenAnew) {
  // 30 February has the right form but is no date, "2026-03-02 09:00" lacks the seconds, and the
  // null pointer leaves the key unset.
  for (const char* stored : std::initializer_list<const char*>{
           "", "yesterday", "2026-02-30 09:00:00", "2026-03-02 09:00", nullptr}) {
    SCOPED_TRACE(stored ? stored : "missing");
    // A world for each case, so that no saved time carries over. The fixture's own `world` is not
    // the one to use in this loop.
    TestWorld run;
    run.clock().set(DateTime(2026, 3, 2, 9, 0, 0));
    run.prefs().setInt(PrefKeys::hasLogin, 0);
    if (stored) run.prefs().setString(PrefKeys::loginDayTime, stored);
    GameObject* popUp = nullptr;
    run.build([&] {
      GameObject* menu = GameObject::create("Menu");
      popUp = GameObject::create("DailyBonus", menu);
      popUp->setActive(false);
      menu->addComponent<CheckDailyBonuns>().DailyBonus = popUp;
    });
    run.seconds(1.1f);
    EXPECT_TRUE(popUp->activeSelf());
    // Nothing was collected here, so showing the pop-up is enough to replace the time.
    EXPECT_EQ(run.prefs().getString(PrefKeys::loginDayTime), "2026-03-02 09:00:00");
  }
}

TEST_F(DailyBonus, AShownCalendarWithNothingDueOnlyShowsItsMarks) {
  world.prefs().setInt(PrefKeys::hasLogin, 0);
  world.prefs().setInt(PrefKeys::currentGiftCollected, 3);
  // One hour before the fixture's clock, so no bonus is due.
  world.prefs().setString(PrefKeys::loginDayTime, "2026-03-02 08:00:00");
  startMenu();
  EXPECT_FALSE(shown());
  // Opened by hand, past the checker: the three collected days show their marks and no day can be
  // pressed.
  popUp->setActive(true);
  world.frame();
  EXPECT_EQ(days(), "ccc....");
  // A counter outside the week restarts it rather than pointing past the buttons.
  world.prefs().setInt(PrefKeys::currentGiftCollected, 40);
  // Seven buttons allow the positions 0 to 6, so 40 is read as 0.
  EXPECT_EQ(menu->getComponent<CheckDailyBonuns>()->CurrentGiftStatus(), 0);
}

}  // namespace
}  // namespace ape::test
