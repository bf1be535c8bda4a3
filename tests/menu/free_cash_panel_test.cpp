// The free-cash pop-up: the 30-minute timer carried between openings by the saved timer
// and its start time, the clamp when the clock goes back, unreadable start times, the
// typed titles and the video reward.

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "menu/free_cash_panel.h"
#include "platform/core/game_object.h"
#include "platform/device/house_ads.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Builds the pop-up as often as a test needs, over one store and one clock, so that closing and
// opening again behaves like a later visit. The references turn empty when their object is
// destroyed, which is how close() sees that the pop-up is gone.
struct FreeCash : ::testing::Test {
  TestWorld world;
  Ref<FreeCashPanel> panel;
  Ref<Text> timer;
  Ref<GameObject> root;

  // A fixed start time makes the saved start time and the countdown texts predictable.
  FreeCash() { world.clock().set(DateTime(2026, 3, 2, 9, 0, 0)); }

  // Opens the pop-up: its first frame runs right away.
  FreeCashPanel& open() {
    world.build([&] {
      root = GameObject::create("FreeCashPopUp");
      auto& p = root->addComponent<FreeCashPanel>();
      timer = &GameObject::create("Timer", root.get())->addComponent<Text>();
      p.FreeCashTimeTxt = timer;
      for (const char* name : {"MainPanel", "VideoCashPanel", "TimerRewardPanel_timer_running",
                               "TimerRewardPanel_No_Timer"}) {
        GameObject* sub = GameObject::create(name, root.get());
        sub->setActive(false);
        // The 0.2 is the delay in seconds for each typed character; the waits in the tests below
        // are worked out from it.
        p.Panels.push_back({sub, &GameObject::create("Title", sub)->addComponent<Text>(), 0.2f});
      }
      panel = &p;
    });
    world.frame();
    return *panel;
  }
  // Closes the main panel, which saves the timer and removes the pop-up.
  void close() {
    panel->ClosePanel("MainPanel");
    world.frame();
    // An ASSERT in a helper leaves only the helper: the test that called close() goes on with the
    // failure recorded.
    ASSERT_FALSE(panel);
  }
  GameObject* sub(const std::string& name) { return &root->transform().find(name)->gameObject(); }
  std::string title(const std::string& name) {
    return sub(name)->transform().find("Title")->gameObject().getComponent<Text>()->text;
  }
};

TEST_F(FreeCash, FreshInstallCollectsAtOnceAndTypesTheCongratulations) {
  FreeCashPanel& p = open();
  EXPECT_EQ(timer->text, "Collect!\n100 Cash");
  EXPECT_EQ(world.prefs().getFloat(PrefKeys::rewardTimer), 1800.0f);
  // The start time is saved as the opening frame runs, before anything is collected.
  EXPECT_EQ(world.prefs().getString(PrefKeys::lastGameTime),
            std::to_string(DateTime(2026, 3, 2, 9, 0, 0, 0, DateTimeKind::Local).toBinary()));
  p.CollectTimerReward();
  EXPECT_EQ(Constants::GetTotalCash(), 100);
  EXPECT_TRUE(sub("TimerRewardPanel_No_Timer")->activeSelf());
  EXPECT_TRUE(sub("MainPanel")->activeSelf()) << "the main panel stays under the sub-panel";
  const std::string message =
      "Congratulations!\n You have earned 100 Cash\nCome back in: \n 30m 00s";
  // Ten characters take 2.0 s and the eleventh is due at 2.2 s, so the extra 0.05 s keeps the
  // check away from both edges.
  world.seconds(0.2f * 10 + 0.05f);
  EXPECT_EQ(title("TimerRewardPanel_No_Timer"), message.substr(0, 10));
  world.seconds(0.2f * static_cast<float>(message.size()));
  EXPECT_EQ(title("TimerRewardPanel_No_Timer"), message);

  p.CollectTimerReward();  // the timer runs now: no second payment
  EXPECT_EQ(Constants::GetTotalCash(), 100);
  EXPECT_TRUE(sub("TimerRewardPanel_timer_running")->activeSelf());
  EXPECT_FALSE(sub("TimerRewardPanel_No_Timer")->activeSelf());
  // About 15 s passed between the two presses, so a little under 30 minutes were left at the
  // second one. A minute is room for 300 characters, enough for the title to be typed out.
  world.seconds(60.0f);
  EXPECT_NE(title("TimerRewardPanel_timer_running").find("Collect In:\n00h 29m"), std::string::npos)
      << title("TimerRewardPanel_timer_running");
}

TEST_F(FreeCash, AfterACollectionTheRewardReturnsThirtyMinutesLater) {
  struct Case {
    double minutes;
    bool collectable;
    const char* text;  // how the timer text starts after one frame
  };
  // The expected texts stop before the last digit because the frames that run take a little time
  // off. After 10 minutes, just under 20 are left, which shows as 19m and fifty-odd seconds.
  for (const Case& c :
       {Case{10, false, "Collect In:\n00h 19m 5"}, Case{29, false, "Collect In:\n00h 00m 5"},
        Case{30, true, "Collect!\n100 Cash"}, Case{24 * 60, true, "Collect!\n100 Cash"}}) {
    SCOPED_TRACE(c.minutes);
    world.prefs().setInt(PrefKeys::totalCash, 0);
    world.clock().set(DateTime(2026, 3, 2, 9, 0, 0));
    // Each round starts from a timer that has run out, so the first collection pays 100 whatever
    // the round before left behind. A second payment then makes 200.
    world.prefs().setFloat(PrefKeys::rewardTimer, 0.0f);  // collectable
    world.prefs().setString(PrefKeys::lastGameTime, FreeCashPanel::timeText(world.clock().now()));
    open().CollectTimerReward();
    close();
    world.clock().advance(TimeSpan::fromMinutes(c.minutes));
    FreeCashPanel& p = open();
    EXPECT_EQ(p.canCollectReward, c.collectable);
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(timer->text.rfind(c.text, 0), 0u) << timer->text;
    p.CollectTimerReward();
    EXPECT_EQ(Constants::GetTotalCash(), c.collectable ? 200 : 100);
    close();
  }
}

TEST_F(FreeCash, ACollectionStartsTheThirtyMinutesEvenIfTheGameQuitsWithThePopUpOpen) {
  open();
  world.clock().advance(TimeSpan::fromMinutes(40));  // collected 40 minutes after opening
  panel->CollectTimerReward();
  // Destroying the pop-up goes round ClosePanel, so the timer must have been saved by the
  // collection itself. Counted from the opening, 40 + 10 minutes would have passed and the reward
  // would be due; counted from the collection, 20 minutes remain.
  destroy(root.get());  // the game quits with the pop-up still open
  world.frame();
  world.clock().advance(TimeSpan::fromMinutes(10));
  FreeCashPanel& p = open();
  EXPECT_FALSE(p.canCollectReward);
  EXPECT_EQ(timer->text.rfind("Collect In:\n00h 19m 5", 0), 0u) << timer->text;
}

TEST_F(FreeCash, AClockSetBackNeverWaitsLongerThanOneTimer) {
  open().CollectTimerReward();
  close();
  // One day back gives an elapsed time of minus 86400 s. Taken off the timer unclamped, that would
  // leave a wait of more than 24 hours.
  world.clock().advance(TimeSpan::fromDays(-1));
  FreeCashPanel& p = open();
  EXPECT_FALSE(p.canCollectReward);
  EXPECT_LE(p.rewardTime, 1800.0f);
  EXPECT_GT(p.rewardTime, 1790.0f);
  EXPECT_EQ(timer->text.rfind("Collect In:\n00h 29m", 0), 0u) << timer->text;
}

TEST_F(FreeCash, AMissingOrUnreadableStartTimeCountsAsElapsedAndIsWrittenAnew) {
  const std::string now =
      std::to_string(DateTime(2026, 3, 2, 9, 0, 0, 0, DateTimeKind::Local).toBinary());
  // The list covers text that is no number, numbers with something before or after them, one too
  // large for 64 bits, and a null that stands for a missing key. The type is spelled out because
  // it cannot be deduced from a list that mixes strings and nullptr.
  for (const char* stored : std::initializer_list<const char*>{
           "", "garbage", "12x", " 5", "99999999999999999999999", nullptr}) {
    SCOPED_TRACE(stored ? stored : "missing");
    // Every value gets a world of its own, so a start time written anew for one is not found by
    // the next.
    TestWorld run;
    run.clock().set(DateTime(2026, 3, 2, 9, 0, 0));
    // With 20 minutes still on the saved timer, the reward can be collected only if the bad start
    // time counts as long past.
    run.prefs().setFloat(PrefKeys::rewardTimer, 1200.0f);
    if (stored) run.prefs().setString(PrefKeys::lastGameTime, stored);
    FreeCashPanel* p = nullptr;
    run.build([&] { p = &GameObject::create("FreeCashPopUp")->addComponent<FreeCashPanel>(); });
    run.frame();
    EXPECT_TRUE(p->canCollectReward);
    EXPECT_EQ(run.prefs().getString(PrefKeys::lastGameTime), now);
  }
}

TEST(FreeCashTimeText, IsTheDecimalSixtyFourBitEncodingAndReadsBack) {
  DateTime local(2026, 3, 2, 9, 30, 15, 250, DateTimeKind::Local);
  std::string text = FreeCashPanel::timeText(local);
  EXPECT_EQ(text, std::to_string(local.toBinary()));
  EXPECT_EQ(text.front(), '-') << "a local time has the top bit set";
  std::optional<DateTime> back = FreeCashPanel::readTimeText(text);
  ASSERT_TRUE(back);
  // Equal ticks show that the 250 milliseconds survive the text form too.
  EXPECT_EQ(back->ticks(), local.ticks());
  EXPECT_EQ(back->kind(), DateTimeKind::Local);
  for (const char* bad : {"", "-", "1.5", "0x10", "12 ", "+12"}) {
    EXPECT_FALSE(FreeCashPanel::readTimeText(bad)) << bad;
  }
  // Fractions of a second are dropped, not rounded: 1199.5 s becomes 19 * 60 + 59. The next value,
  // 10861 s, carries into all three fields.
  EXPECT_EQ(FreeCashPanel::countdownText(1199.5f), "00h 19m 59s");
  EXPECT_EQ(FreeCashPanel::countdownText(3 * 3600 + 61), "03h 01m 01s");
}

TEST_F(FreeCash, TheVideoPaysTheAmountItsPanelShows) {
  HouseAdSettings settings;
  // A short delay and a fill rate of 1 make sure that a video is ready after the 0.3 s wait below.
  settings.latencySeconds = 0.1f;
  settings.fillRate = 1.0f;
  settings.rewardedSeconds = 1.0f;
  world.build([&] {
    HouseAds::create(settings);
    GameObject* ads = GameObject::create("AdsManager");
    ads->addComponent<AdIdsManager>();
    ads->addComponent<IntegrationManager>();
  });
  FreeCashPanel& p = open();
  // The amount is changed before the panel opens, so the title and the payment can both be checked
  // against a value other than the usual 100.
  p.videoReward = 250;
  p.OpenPanel("VideoCashPanel");
  world.seconds(0.3f);
  ASSERT_TRUE(IntegrationManager::Instance->HasRewardedVideo());
  p.VideoRewards();
  // The video lasts 1 s, so it has ended and paid by now.
  world.seconds(1.5f);
  EXPECT_EQ(Constants::GetTotalCash(), 250);
  // The title has 29 characters and needs 5.8 s; 40 steps give it 8 s.
  world.seconds(0.2f * 40);
  EXPECT_EQ(title("VideoCashPanel"), "Watch video to earn \n250 Cash");
}

}  // namespace
}  // namespace ape::test
