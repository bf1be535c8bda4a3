// The ad facade on the local house-ads networks, end to end: content loads in game
// frames, a rewarded video counts down while the game is paused, and its callback runs
// when it runs out (and not when the player closes it early).

#include <gtest/gtest.h>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/device/analytics_log.h"
#include "platform/device/house_ad_overlay.h"
#include "platform/device/house_ads.h"
#include "platform/ui/button.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

struct HousePlay {
  TestWorld world;
  HouseAds* house = nullptr;
  IntegrationManager* manager = nullptr;

  HousePlay() {
    HouseAdSettings settings;
    settings.latencySeconds = 0.5f;
    settings.fillRate = 1.0f;
    settings.rewardedSeconds = 2.0f;
    settings.interstitialIntervalSeconds = 0;  // every moment may show one
    settings.firstSessionQuietSeconds = 0;
    world.build([&] {
      house = &HouseAds::create(settings);
      GameObject* object = GameObject::create("AdsManager");
      auto& ids = object->addComponent<AdIdsManager>();
      ids.BannerPlacemenId = "banner";
      manager = &object->addComponent<IntegrationManager>();
    });
  }
};

TEST(HouseAdsPlay, RewardedVideoRunsOutInPausedFramesAndPays) {
  struct Case {
    bool closeEarly;
    int paid;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.closeEarly ? "closed early" : "watched");
    HousePlay play;
    IntegrationManager& m = *play.manager;
    play.world.frame();
    EXPECT_FALSE(m.HasRewardedVideo());
    play.world.seconds(0.6f);
    ASSERT_TRUE(m.HasRewardedVideo());
    ASSERT_TRUE(m.URewardedLoaded);

    int paid = 0;
    m.ShowRewardedVideo([&] { ++paid; });
    HouseAdOverlay* overlay = play.house->overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind(), HouseAdOverlay::Kind::Rewarded);
    EXPECT_TRUE(overlay->gameObject().dontDestroyOnLoad());

    Time::setTimeScale(0);  // the game pauses behind the video
    play.world.seconds(1.0f);
    EXPECT_EQ(paid, 0);
    if (c.closeEarly) {
      ASSERT_TRUE(overlay->closeButton()->press());
    }
    play.world.seconds(1.2f);
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(play.house->overlay(), nullptr);
    EXPECT_EQ(GameObject::find("HouseAd.Rewarded"), nullptr);

    // The next video loads again, still while paused.
    play.world.seconds(0.6f);
    EXPECT_TRUE(m.HasRewardedVideo());
    EXPECT_EQ(paid, c.paid);
  }
}

TEST(HouseAdsPlay, GameEventShowsAHouseInterstitial) {
  HousePlay play;
  play.world.seconds(0.7f);  // loaded, and taken by the facade's 0.25 s poll
  play.manager->GameEvent(EventName::OnGameComplete, 0);
  HouseAdOverlay* overlay = play.house->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->kind(), HouseAdOverlay::Kind::Interstitial);
}

// The next button's two reports put up one house interstitial, without the warning a
// second advert over the first would give.
TEST(HouseAdsPlay, NextButtonsTwoMomentsPutUpOneAdvertQuietly) {
  HousePlay play;
  play.world.seconds(0.7f);
  LogCapture log;
  play.manager->GameEvent(EventName::OnHomeButton, 0);
  play.manager->GameEvent(EventName::OnExitScreen, 0);
  ASSERT_NE(play.house->overlay(), nullptr);
  EXPECT_FALSE(log.contains("already on screen")) << log.text();
}

}  // namespace
}  // namespace ape::test
