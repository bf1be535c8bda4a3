// The ad facade against scripted networks: start-up, availability, game events,
// rewarded videos and their callback rules, network L's event strings, the banner
// rotation and the quit event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "tests/support/fake_ad_networks.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

using ShowResult = AdNetworkU::ShowResult;

// The defaults are the ordinary case, so a test names only the field it changes, as in
// build({.position = ...}).
struct Setup {
  bool withConfig = true;
  bool testMode = false;
  BannerPosition position = BannerPosition::Bottom;
};

// A headless world with scripted networks installed and, once built, the facade.
struct Rig {
  // The world is declared before the fakes, so it exists when the constructor installs them into
  // its runtime, and it is destroyed after them.
  TestWorld world;
  FakeAdNetworks fakes;
  IntegrationManager* manager = nullptr;
  int paid = 0;

  Rig() { fakes.install(world.runtime()); }

  // Builds the facade object the way a scene builder does, then runs its first frame.
  IntegrationManager& build(Setup setup = {}) {
    // The settings go on the same object as the facade and are filled in before the callback ends,
    // so they are complete by the first frame, when the facade reads them. Without withConfig the
    // object has no settings at all.
    world.build([&] {
      GameObject* object = GameObject::create("AdsManager");
      if (setup.withConfig) {
        auto& ids = object->addComponent<AdIdsManager>();
        ids.TestMode = setup.testMode;
        ids.uAdsKey = "game-u";
        ids.BannerPlacemenId = "banner-u";
        ids.lSdkKey = "sdk-l";
        ids.iUserId = "demo-i";
        ids.iAppKey = "0a1b2c3d";
        ids.bannerPosition = setup.position;
      }
      manager = &object->addComponent<IntegrationManager>();
    });
    world.frame();
    return *manager;
  }

  // The callback holds a pointer to this rig, so the rig must outlive any request that still keeps
  // it. Each one made here adds to the same counter.
  IntegrationManager::Callback pay() {
    return [this] { ++paid; };
  }
};

// Gives a single-scenario test the rig's members directly. Tests that run a table of cases make a
// fresh Rig for each instead, so counters and facade state do not carry over.
struct FacadeTest : ::testing::Test, Rig {};

// --- start-up ------------------------------------------------------------------------

TEST(Facade, StartUpBringsUpTheThreeNetworksWithTheirSettings) {
  struct Case {
    bool testMode;
    bool uAnswersUp;
    const char* expectedIKey;
  };
  for (const Case& c : {Case{false, true, "0a1b2c3d"}, Case{true, true, "demo-i"},
                        Case{false, false, "0a1b2c3d"}}) {
    SCOPED_TRACE(testing::Message() << "testMode " << c.testMode << ", U up " << c.uAnswersUp);
    Rig r;
    FakeAdNetworks& f = r.fakes;
    f.u.answersInitialized = c.uAnswersUp;
    bool madeBeforeFirstFrame = true;
    r.world.build([&] {
      GameObject* object = GameObject::create("AdsManager");
      object->addComponent<AdIdsManager>().TestMode = c.testMode;
      r.manager = &object->addComponent<IntegrationManager>();
    });
    madeBeforeFirstFrame = r.manager->isInitialized.has_value();
    // The keys are filled in after the build and before the first frame. That they still reach the
    // networks shows that start-up reads them in that frame and not when the component is added.
    r.manager->config->uAdsKey = "game-u";
    r.manager->config->lSdkKey = "sdk-l";
    r.manager->config->iUserId = "demo-i";
    r.manager->config->iAppKey = "0a1b2c3d";
    r.world.frame();
    IntegrationManager* m = r.manager;
    EXPECT_FALSE(madeBeforeFirstFrame);
    ASSERT_TRUE(m->isInitialized.has_value());

    EXPECT_EQ(f.u.initializeCalls, 1);
    EXPECT_EQ(f.u.gameId, "game-u");
    EXPECT_EQ(f.u.testMode, c.testMode);
    EXPECT_EQ(m->isInitialized->NetworkU, c.uAnswersUp);

    EXPECT_TRUE(f.i.clientCallbacks);
    EXPECT_TRUE(f.i.consent);
    EXPECT_EQ(f.i.userId, Device::deviceIdentifier());
    EXPECT_EQ(f.i.appKey, c.expectedIKey);
    EXPECT_EQ(f.i.validateCalls, 1);
    EXPECT_EQ(f.i.loadInterstitialCalls, 1);
    EXPECT_TRUE(m->isInitialized->NetworkI);

    EXPECT_EQ(f.l.sdkKey, "sdk-l");
    EXPECT_EQ(f.l.initializeCalls, 1);
    EXPECT_EQ(f.l.preloadInterstitialCalls, 1);
    EXPECT_EQ(f.l.preloadIncentivizedCalls, 1);
    EXPECT_TRUE(f.l.hasHandler());
    EXPECT_TRUE(m->isInitialized->NetworkL);
    EXPECT_FALSE(m->isInitialized->NetworkC);
    EXPECT_FALSE(m->isInitialized->Purchases);

    // The first banner call is already scheduled at start-up, though no banner has been asked for
    // yet.
    EXPECT_TRUE(m->isInvoking("showBanner"));
    EXPECT_TRUE(m->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(IntegrationManager::Instance.get(), m);
  }
}

TEST_F(FacadeTest, MissingConfigLeavesEveryNetworkOff) {
  // Every fake has content ready, so if an advert shows or a kind is available, it can only be
  // because the facade ran without its settings.
  fakes.u.readyPlacements = {"", "video", "rewardedVideo"};
  fakes.i.interstitialReady = fakes.i.rewardedAvailable = true;
  fakes.l.interstitialReady = fakes.l.incentivizedReady = true;
  IntegrationManager& m = build({.withConfig = false});

  // Walks the enum by number, which relies on its values running without gaps from 0 to NoAds.
  for (int kind = 0; kind <= static_cast<int>(isAvailable::NoAds); ++kind) {
    EXPECT_FALSE(m.has(static_cast<isAvailable>(kind))) << "kind " << kind;
  }
  m.GameEvent(EventName::OnGameComplete, 0);
  m.ShowRewardedVideo(pay());
  world.seconds(25);  // past the first banner call, had there been one

  EXPECT_EQ(fakes.u.initializeCalls + fakes.i.initCalls + fakes.l.initializeCalls, 0);
  EXPECT_TRUE(fakes.u.shown.empty());
  EXPECT_EQ(fakes.i.showInterstitialCalls + fakes.i.showRewardedCalls, 0);
  EXPECT_EQ(fakes.l.showInterstitialCalls, 0);
  EXPECT_EQ(fakes.u.loadBannerCalls, 0);
  EXPECT_TRUE(fakes.i.bannerLoads.empty());
  EXPECT_EQ(paid, 0);
}

TEST_F(FacadeTest, LaterInstanceOverwritesTheFirstAndSurvivesSceneLoads) {
  IntegrationManager& first = build();
  IntegrationManager& second = build();
  // The static instance points to the newest facade, while the first object still exists beside
  // it.
  EXPECT_EQ(IntegrationManager::Instance.get(), &second);
  EXPECT_NE(&first, &second);

  world.runtime().addScene("Other", [] { GameObject::create("SceneThing"); });
  Scenes::load("Other");
  world.frame();
  world.frame();
  EXPECT_EQ(IntegrationManager::Instance.get(), &second);
  EXPECT_NE(GameObject::find("SceneThing"), nullptr);
}

// --- availability ----------------------------------------------------------------------

TEST_F(FacadeTest, HasAsksTheKindsNetwork) {
  IntegrationManager& m = build();
  struct Case {
    isAvailable kind;
    std::function<void()> makeReady;
  };
  std::vector<Case> cases = {
      {isAvailable::URewarded, [&] { fakes.u.readyPlacements = {"rewardedVideo"}; }},
      {isAvailable::UInterstitial, [&] { fakes.u.readyPlacements = {""}; }},
      {isAvailable::IInterstitial, [&] { fakes.i.interstitialReady = true; }},
      {isAvailable::IRewardedVideo, [&] { fakes.i.rewardedAvailable = true; }},
      {isAvailable::LInterstitial, [&] { fakes.l.interstitialReady = true; }},
      {isAvailable::LRewarded, [&] { fakes.l.incentivizedReady = true; }},
  };
  // Puts all the networks back to having nothing, so a case cannot pass on content left by the one
  // before.
  auto clear = [&] {
    fakes.u.readyPlacements.clear();
    fakes.i.interstitialReady = fakes.i.rewardedAvailable = false;
    fakes.l.interstitialReady = fakes.l.incentivizedReady = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    clear();
    EXPECT_FALSE(m.has(c.kind));
    c.makeReady();
    EXPECT_TRUE(m.has(c.kind));
    // Checks the other kinds as well: content for one kind must not make another look ready, not
    // even the other kind on the same network.
    for (int other = 0; other <= static_cast<int>(isAvailable::NoAds); ++other) {
      if (static_cast<isAvailable>(other) != c.kind) {
        EXPECT_FALSE(m.has(static_cast<isAvailable>(other))) << "other kind " << other;
      }
    }
  }
  // Ready content on a network that did not come up does not count.
  clear();
  fakes.u.readyPlacements = {"rewardedVideo"};
  m.isInitialized->NetworkU = false;
  EXPECT_FALSE(m.HasRewardedVideo());
  // Network C is never initialised; the offer wall and "no ads" are never available.
  EXPECT_FALSE(m.has(isAvailable::CInterstitial));
  EXPECT_FALSE(m.has(isAvailable::IOfferWall));
  EXPECT_FALSE(m.has(isAvailable::NoAds));
}

// --- game events -------------------------------------------------------------------------

TEST(Facade, GameEventShowsTheFirstNetworkWithAnInterstitial) {
  struct Case {
    bool u, i, l;
    const char* shows;  // "U", "I", "L" or ""
  };
  // The order of preference is U, then I, then L. Each of the first three cases takes away the
  // network before it, and the last leaves none.
  for (const Case& c :
       {Case{true, true, true, "U"}, Case{false, true, true, "I"}, Case{false, false, true, "L"},
        Case{true, false, false, "U"}, Case{false, false, false, ""}}) {
    SCOPED_TRACE(testing::Message() << c.u << c.i << c.l);
    Rig r;
    FakeAdNetworks& f = r.fakes;
    // Content is made ready before the build, so the facade can take network U's interstitial in
    // its first frame.
    if (c.u) f.u.readyPlacements = {"", "video"};
    f.i.interstitialReady = c.i;
    f.l.interstitialReady = c.l;
    IntegrationManager& m = r.build();

    m.GameEvent(EventName::OnGameFail, 3);
    std::string shown = !f.u.shown.empty()          ? "U"
                        : f.i.showInterstitialCalls ? "I"
                        : f.l.showInterstitialCalls ? "L"
                                                    : "";
    EXPECT_EQ(shown, c.shows);
    // Adding up the shows of all three networks catches an event that shows one advert and then
    // goes on to the next network.
    EXPECT_EQ(f.u.shown.size() + f.i.showInterstitialCalls + f.l.showInterstitialCalls,
              shown.empty() ? 0u : 1u);
    // The level is recorded in each case, including the one where nothing could be shown.
    EXPECT_EQ(m.currentLevel, 3);
  }
}

TEST_F(FacadeTest, TwoEventsWithNoContentAnywhereStartLoadsAndShowNothing) {
  IntegrationManager& m = build();
  // Start-up has already asked both networks for an interstitial, so the loads are counted from
  // here.
  int iLoads = fakes.i.loadInterstitialCalls;
  int lLoads = fakes.l.preloadInterstitialCalls;

  m.GameEvent(EventName::OnGamePause, 0);
  m.GameEvent(EventName::OnHomeButton, 0);

  EXPECT_TRUE(fakes.u.shown.empty());
  EXPECT_EQ(fakes.i.showInterstitialCalls, 0);
  EXPECT_EQ(fakes.l.showInterstitialCalls, 0);
  // Both events fall in one frame. The first showed nothing, so it does not hold the second back,
  // and each starts a load of its own.
  EXPECT_EQ(fakes.i.loadInterstitialCalls, iLoads + 2);
  EXPECT_EQ(fakes.l.preloadInterstitialCalls, lLoads + 2);
  // Network U's interstitial is waited for: it is taken as soon as it is ready.
  fakes.u.readyPlacements = {"", "video"};
  world.seconds(0.5f);
  EXPECT_TRUE(m.UInterstitialLoaded);
  m.GameEvent(EventName::OnReplayButton, 0);
  EXPECT_EQ(fakes.u.shown, std::vector<std::string>{"video"});
}

TEST(Facade, EachShowSchedulesItsReload) {
  struct Case {
    const char* network;
    float reloadSeconds;
  };
  for (const Case& c : {Case{"U", 10.0f}, Case{"I", 5.0f}, Case{"L", 10.0f}}) {
    SCOPED_TRACE(c.network);
    Rig r;
    FakeAdNetworks& f = r.fakes;
    std::string n = c.network;
    if (n == "U") f.u.readyPlacements = {"", "video"};
    f.i.interstitialReady = n == "I";
    f.l.interstitialReady = n == "L";
    IntegrationManager& m = r.build();
    m.GameEvent(EventName::OnNextButton, 0);
    // Read after the show, so that only the scheduled reload can raise these counts.
    int fetches = f.u.contentFetches;
    int iLoads = f.i.loadInterstitialCalls;
    int lLoads = f.l.preloadInterstitialCalls;

    r.world.seconds(c.reloadSeconds - 0.5f);
    // The counts only go up, so an unchanged sum means that none of the three has moved.
    EXPECT_EQ(f.u.contentFetches + f.i.loadInterstitialCalls + f.l.preloadInterstitialCalls,
              fetches + iLoads + lLoads);
    r.world.seconds(1.0f);
    EXPECT_EQ(f.u.contentFetches, fetches + (n == "U" ? 1 : 0));
    EXPECT_EQ(f.i.loadInterstitialCalls, iLoads + (n == "I" ? 1 : 0));
    EXPECT_EQ(f.l.preloadInterstitialCalls, lLoads + (n == "L" ? 1 : 0));
  }
}

// The next button reports home and then exit screen in one press: one advert goes up, and
// the second report keeps network I's interstitial for a later moment.
TEST_F(FacadeTest, TwoMomentsInOneFrameShowOneInterstitial) {
  fakes.u.readyPlacements = {"", "video"};
  fakes.i.interstitialReady = true;
  IntegrationManager& m = build();
  world.seconds(0.5f);  // network U's interstitial is taken
  m.GameEvent(EventName::OnHomeButton, 0);
  m.GameEvent(EventName::OnExitScreen, 0);
  EXPECT_EQ(fakes.u.shown, std::vector<std::string>{"video"});
  EXPECT_EQ(fakes.i.showInterstitialCalls, 0);

  world.frame();  // a later moment shows one again
  m.GameEvent(EventName::OnGamePause, 0);
  // The sum leaves open which network supplies the second advert; what matters is that the
  // one-per-frame limit ends with the frame.
  EXPECT_EQ(fakes.u.shown.size() + fakes.i.showInterstitialCalls, 2u);
}

TEST_F(FacadeTest, EventOutsideTheListDoesNothing) {
  fakes.i.interstitialReady = true;
  IntegrationManager& m = build();
  m.GameEvent(EventName::OnGameComplete, 4);
  m.GameEvent(static_cast<EventName>(42), 9);
  // The level is still 4, so the unknown event was dropped before its level was stored. The
  // unchanged level tells this apart from an event that was merely held back for coming in the
  // same frame.
  EXPECT_EQ(m.currentLevel, 4);
  EXPECT_EQ(fakes.i.showInterstitialCalls, 1);
}

// --- rewarded videos ---------------------------------------------------------------------

TEST(Facade, NetworkUVideoPaysOnlyWhenFinished) {
  struct Case {
    ShowResult result;
    int paid;
  };
  for (const Case& c :
       {Case{ShowResult::Finished, 1}, Case{ShowResult::Skipped, 0}, Case{ShowResult::Failed, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.result));
    Rig r;
    FakeAdNetworks& f = r.fakes;
    f.u.readyPlacements = {"rewardedVideo"};
    IntegrationManager& m = r.build();
    ASSERT_TRUE(m.URewardedLoaded);
    m.ShowRewardedVideo(r.pay());
    ASSERT_EQ(f.u.openShows(), 1u);

    // With the placement no longer ready, the facade cannot fetch new content as the video ends,
    // so the flag can be seen to drop and stay down until the placement is ready again.
    f.u.readyPlacements.clear();
    int fetches = f.u.contentFetches;
    f.u.finish(c.result);
    EXPECT_EQ(r.paid, c.paid);
    EXPECT_FALSE(m.URewardedLoaded);
    // A late reward string from another network does not pay for this video again.
    f.l.send("REWARDAPPROVEDINFO|10");
    EXPECT_EQ(r.paid, c.paid);
    // The content is fetched again once the network has it.
    f.u.readyPlacements = {"rewardedVideo"};
    r.world.frame();
    EXPECT_EQ(f.u.contentFetches, fetches + 1);
    EXPECT_TRUE(m.URewardedLoaded);
  }
}

TEST_F(FacadeTest, LatestRewardedCallbackReplacesAnEarlierOne) {
  fakes.u.readyPlacements = {"rewardedVideo"};
  IntegrationManager& m = build();
  int first = 0;
  int second = 0;
  m.ShowRewardedVideo([&] { ++first; });
  m.ShowRewardedVideo([&] { ++second; });
  // finish returns false once no show is open, so the loop ends both videos. Both count as
  // finished, yet only the later callback is paid, and only once.
  while (fakes.u.finish(ShowResult::Finished)) {
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(FacadeTest, NetworkIVideoPaysOnceOnItsRewardedEvent) {
  fakes.i.rewardedAvailable = true;
  IntegrationManager& m = build();
  m.ShowRewardedVideo(pay());
  m.ShowRewardedVideo(pay());  // asked again before the reward came
  // Both requests reach the network, but the second callback takes the place of the first and is
  // not added to it, so one reward event pays once.
  EXPECT_EQ(fakes.i.showRewardedCalls, 2);
  EXPECT_EQ(paid, 0);

  fakes.i.reward();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(fakes.i.rewardedVideoRewarded.size(), 1u);  // subscribed once, for good
  // The callback was used up by the first event, so a reward with no request behind it pays
  // nothing.
  fakes.i.reward();
  EXPECT_EQ(paid, 1);
}

TEST_F(FacadeTest, NetworkIVideoClosedEarlyIsNotPaidByANetworkLString) {
  fakes.i.rewardedAvailable = true;
  IntegrationManager& m = build();
  m.ShowRewardedVideo(pay());
  // The video is closed before its end: network I sends nothing.
  fakes.l.send("REWARDAPPROVEDINFO|10");
  EXPECT_EQ(paid, 0);
  fakes.i.reward();
  EXPECT_EQ(paid, 1) << "network I's own reward still pays its request";
}

TEST_F(FacadeTest, ACallbackThatAsksForTheNextVideoIsPaidForItToo) {
  fakes.i.rewardedAvailable = true;
  IntegrationManager& m = build();
  int second = 0;
  m.ShowRewardedVideo([&] {
    ++paid;
    // The new request is made while the first callback is still running. The facade therefore has
    // to clear its stored callback before it calls it; clearing afterwards would wipe the new one
    // and second would stay 0.
    m.ShowRewardedVideo([&] { ++second; });
  });
  fakes.i.reward();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(fakes.i.showRewardedCalls, 2);
  fakes.i.reward();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(paid, 1);
}

TEST_F(FacadeTest, NoRewardedVideoAnywhereDropsTheCallbackAndKeepsLoading) {
  IntegrationManager& m = build();
  // With no video to show, the callback must be let go at once. If it were kept, either of the
  // reward events sent further down would pay for a video nobody watched.
  m.ShowRewardedVideo(pay());
  EXPECT_TRUE(fakes.u.shown.empty());
  EXPECT_EQ(fakes.i.showRewardedCalls, 0);

  fakes.u.readyPlacements = {"rewardedVideo"};
  world.frame();
  EXPECT_TRUE(m.URewardedLoaded);
  // The dropped request never pays, whatever arrives later.
  fakes.i.reward();
  fakes.l.send("REWARDAPPROVEDINFO|1");
  EXPECT_EQ(paid, 0);
}

TEST_F(FacadeTest, ReadyPlacementWithoutContentShowsNothing) {
  fakes.u.readyPlacements = {"", "video", "rewardedVideo"};
  // The placement says it is ready but the fetch returns no content, so readiness alone must not
  // lead to a show.
  fakes.u.contentMissing = true;
  IntegrationManager& m = build();
  m.ShowRewardedVideo(pay());
  m.GameEvent(EventName::OnLoading, 0);
  world.seconds(1);
  EXPECT_TRUE(fakes.u.shown.empty());
  // One load comes from start-up and one from the event.
  EXPECT_EQ(fakes.i.loadInterstitialCalls, 2);  // the event went on to network I
  EXPECT_EQ(paid, 0);
}

TEST_F(FacadeTest, NetworkLEventStrings) {
  struct Case {
    const char* text;
    int paid;
    bool warned;
  };
  // A reward string pays even when its amount is missing or cannot be read; that only adds a
  // warning. The other strings are logged and pay nothing.
  const Case cases[] = {
      {"REWARDAPPROVEDINFO|5", 1, false},   {"REWARDAPPROVEDINFO|2.5", 1, false},
      {"REWARDAPPROVEDINFO", 1, true},      {"REWARDAPPROVEDINFO|", 1, true},
      {"REWARDAPPROVEDINFO|many", 1, true}, {"LOADEDINTER", 0, false},
      {"VIDEOSTOPPED", 0, false},           {"SOMETHINGELSE", 0, false},
  };
  IntegrationManager& m = build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    paid = 0;
    // Stored anew for each case, because a payment uses the callback up. Setting it directly also
    // avoids tying it to a request on any one network.
    m.rewardCallBack = pay();
    LogCapture log;
    fakes.l.send(c.text);
    EXPECT_EQ(paid, c.paid);
    EXPECT_TRUE(log.contains(c.text));
    EXPECT_EQ(log.contains("without a readable amount"), c.warned);
  }
}

// --- banners -----------------------------------------------------------------------------

TEST(Facade, FirstBannerCallAfterTwentySecondsTriesNetworkI) {
  struct Case {
    BannerPosition position;
    AdNetworkI::BannerPosition expected;
  };
  for (const Case& c : {Case{BannerPosition::Top, AdNetworkI::BannerPosition::Top},
                        Case{BannerPosition::Bottom, AdNetworkI::BannerPosition::Bottom}}) {
    Rig r;
    IntegrationManager& m = r.build({.position = c.position});
    // 19.5 s and then 1 s more bracket the twenty-second delay, and the rotation starts with
    // network I, not with U.
    r.world.seconds(19.5f);
    EXPECT_TRUE(r.fakes.i.bannerLoads.empty());
    r.world.seconds(1.0f);
    ASSERT_EQ(r.fakes.i.bannerLoads.size(), 1u);
    EXPECT_EQ(r.fakes.i.bannerLoads[0], c.expected);
    EXPECT_EQ(m.showingBanner, adRequest::NetworkI);
  }
}

TEST_F(FacadeTest, NetworkIBannerLoadedIsDisplayedAndEndsTheRotation) {
  fakes.i.bannerAnswer = FakeNetworkI::BannerAnswer::Loaded;
  IntegrationManager& m = build();
  world.seconds(21);
  EXPECT_EQ(fakes.i.displayBannerCalls, 1);
  EXPECT_TRUE(m.BannerAppeared);
  // Once a banner is up, neither another call nor a late failure may start a load or move the
  // rotation on; the counts below must stay as they were.
  m.showBanner();
  fakes.i.bannerLoadFailed.emit();  // a late failure changes nothing any more
  EXPECT_EQ(fakes.i.bannerLoads.size(), 1u);
  EXPECT_EQ(fakes.u.loadBannerCalls, 0);
  EXPECT_TRUE(fakes.l.bannerListeners.empty());
}

TEST_F(FacadeTest, NetworkUBannerNoFillMovesTheRotationOn) {
  fakes.u.bannerState = AdNetworkU::PlacementState::NoFill;
  IntegrationManager& m = build();
  // BannerCall is made out of turn here, so the rotation is first put where it would stand when it
  // calls network U.
  m.showingBanner = adRequest::NetworkU;
  m.BannerCall(adRequest::NetworkU);
  EXPECT_EQ(fakes.u.loadBannerCalls, 1);
  EXPECT_EQ(fakes.u.bannerPlacement, "banner-u");
  EXPECT_EQ(m.showingBanner, adRequest::NetworkI);
  EXPECT_EQ(fakes.i.bannerLoads.size(), 1u);
  EXPECT_EQ(fakes.u.showBannerCalls, 0);
}

TEST_F(FacadeTest, NetworkUBannerGivesUpAfterFortyOnePolls) {
  IntegrationManager& m = build();
  // The scheduled call would come at 20 s, inside the time this test runs, and would disturb the
  // polling.
  m.cancelInvoke("showBanner");
  m.showingBanner = adRequest::NetworkU;
  m.BannerCall(adRequest::NetworkU);
  // The waits are about half a second each, so 41 of them take roughly 20.5 s: still on network U
  // after 20 s, and given up by 21.5 s.
  world.seconds(20.0f);
  EXPECT_EQ(m.showingBanner, adRequest::NetworkU);
  EXPECT_TRUE(fakes.i.bannerLoads.empty());
  world.seconds(1.5f);
  EXPECT_EQ(m.showingBanner, adRequest::NetworkI);
  EXPECT_EQ(m.breakPoint, 41);
  EXPECT_EQ(fakes.u.bannerPolls, 42);  // 41 waits, then the poll that gives up
  EXPECT_EQ(fakes.i.bannerLoads.size(), 1u);
}

TEST(Facade, NetworkUBannerLoadedIsPositionedAndShown) {
  struct Case {
    BannerPosition position;
    AdNetworkU::BannerAnchor anchor;
  };
  for (const Case& c : {Case{BannerPosition::Top, AdNetworkU::BannerAnchor::TopCenter},
                        Case{BannerPosition::Bottom, AdNetworkU::BannerAnchor::BottomCenter}}) {
    Rig r;
    FakeNetworkU& u = r.fakes.u;
    IntegrationManager& m = r.build({.position = c.position});
    m.BannerCall(adRequest::NetworkU);
    // The facade polls in vain for a second. The 0.6 s after the banner loads is longer than one
    // wait between polls, so the next poll has to find it.
    r.world.seconds(1.0f);
    EXPECT_EQ(u.showBannerCalls, 0);
    u.bannerLoaded = true;
    r.world.seconds(0.6f);
    EXPECT_EQ(u.showBannerCalls, 1);
    EXPECT_EQ(u.bannerAnchor, c.anchor);
    EXPECT_TRUE(m.BannerAppeared);
  }
}

TEST_F(FacadeTest, NetworkLBannerShowsOnlyOnTheSixthVisit) {
  IntegrationManager& m = build({.position = BannerPosition::Top});
  m.cancelInvoke("showBanner");
  // The first five visits are only counted: no banner is asked for and the rotation goes on to its
  // wait.
  for (int visit = 1; visit <= 5; ++visit) {
    m.showingBanner = adRequest::NetworkL;  // where the rotation stands when it calls
    m.BannerCall(adRequest::NetworkL);
    EXPECT_TRUE(fakes.l.bannerListeners.empty()) << "visit " << visit;
    EXPECT_FALSE(m.BannerAppeared);
    EXPECT_EQ(m.showingBanner, adRequest::None);  // moved on to its 60 s wait
    // Drops the wait just scheduled, so that each visit starts with nothing pending.
    m.cancelInvoke("showBanner");
  }
  m.showingBanner = adRequest::NetworkL;
  m.BannerCall(adRequest::NetworkL);
  ASSERT_EQ(fakes.l.bannerListeners.size(), 1u);
  // The banner listener is given by name, and it is the name of the facade's own object.
  EXPECT_EQ(fakes.l.bannerListeners[0], "AdsManager");
  EXPECT_EQ(fakes.l.bannerPosition,
            std::make_pair(AdNetworkL::kHorizontalCenter, AdNetworkL::kVerticalTop));
  EXPECT_TRUE(m.BannerAppeared);
  EXPECT_EQ(m.BannerTried, 6);
}

TEST_F(FacadeTest, RotationWithoutFillComesBackToNetworkLUntilItsBannerShows) {
  // Network U never fills, network I always fails: each turn of the rotation reaches
  // network L once and then waits 60 s.
  fakes.u.bannerState = AdNetworkU::PlacementState::NoFill;
  fakes.i.bannerAnswer = FakeNetworkI::BannerAnswer::Failed;
  IntegrationManager& m = build();

  world.seconds(21);
  // The first turn starts at network I, so it reaches network L after one failed load and without
  // asking network U.
  EXPECT_EQ(fakes.i.bannerLoads.size(), 1u);
  EXPECT_EQ(m.BannerTried, 1);
  EXPECT_EQ(m.showingBanner, adRequest::None);
  EXPECT_TRUE(m.isInvoking("showBanner"));

  // Turns come at about 20, 80, 140, 200, 260 and 320 s, and this wait ends at 321 s, just after
  // the sixth visit to network L.
  world.seconds(5 * 60);
  EXPECT_EQ(m.BannerTried, 6);
  EXPECT_EQ(fakes.l.bannerListeners.size(), 1u);
  EXPECT_EQ(fakes.l.bannerPosition,
            std::make_pair(AdNetworkL::kHorizontalCenter, AdNetworkL::kVerticalBottom));
  // One fewer than network I's six, because the first turn skipped network U and the five after it
  // began there.
  EXPECT_EQ(fakes.u.loadBannerCalls, 5);
  EXPECT_EQ(fakes.i.bannerLoads.size(), 6u);
  EXPECT_TRUE(m.BannerAppeared);
  // With a banner up, no further turn is scheduled.
  EXPECT_FALSE(m.isInvoking("showBanner"));
}

TEST_F(FacadeTest, NetworkIBannerLoadsAgainAfterAnEarlierFailure) {
  fakes.u.bannerState = AdNetworkU::PlacementState::NoFill;
  fakes.i.bannerAnswer = FakeNetworkI::BannerAnswer::Failed;
  IntegrationManager& m = build();
  world.seconds(21);
  ASSERT_EQ(fakes.i.bannerLoads.size(), 1u);

  fakes.i.bannerAnswer = FakeNetworkI::BannerAnswer::Loaded;
  // The next turn comes about 60 s after the failure near 20 s, so waiting until 81 s covers it.
  world.seconds(60);
  EXPECT_EQ(fakes.i.bannerLoads.size(), 2u);
  // Two loads but one display: the handlers left from the failed attempt must neither block the
  // second answer nor handle it twice.
  EXPECT_EQ(fakes.i.displayBannerCalls, 1);
  EXPECT_TRUE(m.BannerAppeared);
}

// --- quit ----------------------------------------------------------------------------------

TEST_F(FacadeTest, QuitSendsTheShutdownEventWithTheLastLevel) {
  IntegrationManager& m = build();
  // The level in the quit event is the one passed with the last game event, so it is set here
  // before quitting.
  m.GameEvent(EventName::OnGameComplete, 7);
  world.runtime().quit();
  EXPECT_EQ(fakes.analytics.events,
            std::vector<std::string>{"FORCEFULLY ... Game Shutdown at level of : 7"});
}

}  // namespace
}  // namespace ape::test
