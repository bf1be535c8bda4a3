// The local house-ads networks: settings, latency and fill, the overlays and their
// countdowns on unscaled time, banners, and the events each network role reports.

#include "platform/device/house_ads.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_pointer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/device/ad_network_i.h"
#include "platform/device/ad_network_l.h"
#include "platform/device/ad_network_u.h"
#include "platform/device/data_folder.h"
#include "platform/device/house_ad_overlay.h"
#include "platform/ui/button.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

using ShowResult = AdNetworkU::ShowResult;

// The times are chosen so that short waits fall clearly on one side of them: 0.4 s is before the
// 0.5 s latency and 0.6 s is after it. A fill rate of 1 answers each request with an advert and 0
// answers none, which takes chance out of the tests that use either.
HouseAdSettings quick(float fillRate = 1.0f) {
  HouseAdSettings s;
  s.latencySeconds = 0.5f;
  s.fillRate = fillRate;
  s.interstitialCloseSeconds = 1.0f;
  s.rewardedSeconds = 2.0f;
  s.interstitialIntervalSeconds = 0;  // the caps have tests of their own
  s.firstSessionQuietSeconds = 0;
  return s;
}

// --- settings ------------------------------------------------------------------------

TEST(HouseAdSettings, ShippedFileLoads) {
  HouseAdSettings s;
  // Only ranges are checked below, so the shipped values can be tuned without touching this test.
  auto error = HouseAdSettings::loadFrom(std::filesystem::path(APETRUCK_DATA_DIR) / "ads.json", s);
  ASSERT_FALSE(error.has_value()) << error->text();
  EXPECT_GE(s.fillRate, 0.0f);
  EXPECT_LE(s.fillRate, 1.0f);
  EXPECT_GT(s.rewardedSeconds, 0.0f);
}

// A failed load must leave the settings as they were. The case with a fill rate of 0.5 and a
// latency of -1 shows it: the first value is good, yet the rate must still be the default 1
// afterwards, so nothing may be applied before the whole file has passed.
TEST(HouseAdSettings, BadValuesAreReportedAndChangeNothing) {
  struct Case {
    const char* text;
    const char* errorPath;  // null: loads
    float fillRate;
    // Left empty, it matches any message, because searching for an empty string succeeds at
    // position 0.
    const char* message = "";
  };
  const Case cases[] = {
      {R"({"adIds": {}})", nullptr, 1.0f},
      {R"({"houseAds": {"fillRate": 0.25}})", nullptr, 0.25f},
      {R"({"houseAds": {"fillRate": 7}})", "/houseAds/fillRate", 1.0f, "between 0 and 1"},
      {R"({"houseAds": {"fillRate": 1e308}})", "/houseAds/fillRate", 1.0f},
      {R"({"houseAds": {"fillRate": 0.5, "latencySeconds": -1}})", "/houseAds/latencySeconds",
       1.0f},
      {R"({"houseAds": {"filRate": 0.5}})", "/houseAds/filRate", 1.0f,
       "did you mean \"fillRate\"?"},
      {R"({"houseAds": {"seed": 1.5}})", "/houseAds/seed", 1.0f, "whole number"},
      {R"({"houseAds": {"fillRate": "half"}})", "/houseAds/fillRate", 1.0f},
      {R"({"houseAds": {"seed": -3}})", "/houseAds/seed", 1.0f},
      {R"({"houseAds": {"rewardedVideoSeconds": null}})", "/houseAds/rewardedVideoSeconds", 1.0f},
      {R"({"houseAds": 3})", "/houseAds", 1.0f},
  };
  Runtime runtime;  // the data folder belongs to a run
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::path file = DataFolder::file("house.json");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // loadFrom opens the file, and each case overwrites the one before.
    std::ofstream(file) << c.text;
    // Fresh for each case, so a rate loaded by an earlier one cannot carry over.
    HouseAdSettings s;
    LogCapture log;
    auto error = HouseAdSettings::loadFrom(file, s);
    if (c.errorPath == nullptr) {
      EXPECT_FALSE(error.has_value()) << error->text();
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->path, c.errorPath);
      EXPECT_EQ(error->file, file.string());
      EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
    }
    EXPECT_EQ(s.fillRate, c.fillRate);
  }
}

// --- loading -----------------------------------------------------------------------------

TEST(HouseAds, InstallsItsNetworksWhileItLives) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick());
  Runtime& rt = world.runtime();
  EXPECT_EQ(rt.service<AdNetworkU>(), &house.networkU());
  EXPECT_EQ(rt.service<AdNetworkI>(), &house.networkI());
  EXPECT_EQ(rt.service<AdNetworkL>(), &house.networkL());
  EXPECT_TRUE(house.gameObject().dontDestroyOnLoad());
  destroy(&house.gameObject());
  // The lookups come after a frame has run on the destroy request; by then each service must be
  // null and not point at a network that is gone.
  world.frame();
  EXPECT_EQ(rt.service<AdNetworkU>(), nullptr);
  EXPECT_EQ(rt.service<AdNetworkI>(), nullptr);
  EXPECT_EQ(rt.service<AdNetworkL>(), nullptr);
}

// Both rows wait equally long, so the row with a fill rate of 0 shows that the latency passing is
// not enough by itself.
TEST(HouseAds, ContentIsReadyAfterTheLatencyWhenItFills) {
  struct Case {
    float fillRate;
    bool ready;
  };
  for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.fillRate);
    TestWorld world;
    HouseAds& house = HouseAds::create(quick(c.fillRate));
    AdNetworkU& u = house.networkU();
    AdNetworkI& i = house.networkI();
    AdNetworkL& l = house.networkL();
    // No separate load call follows for AdNetworkU or for AdNetworkI's rewarded video: initialize
    // and init alone must lead to ready content. The interstitials of the other two networks and
    // AdNetworkL's video are requested explicitly.
    u.initialize("game", false);
    i.init("key");
    l.initialize();
    i.loadInterstitial();
    l.preloadInterstitial();
    l.preloadIncentivizedVideo();
    Time::setTimeScale(0);  // loading runs on real time

    // 0.4 s is short of the 0.5 s latency, and the further 0.2 s below brings the total to 0.6 s,
    // past it.
    world.seconds(0.4f);
    EXPECT_FALSE(u.isReady("rewardedVideo") || u.isReady("video") || u.isReady(""));
    EXPECT_FALSE(i.isInterstitialReady() || i.isRewardedVideoAvailable());
    EXPECT_FALSE(l.hasInterstitial() || l.hasIncentivizedVideo());
    world.seconds(0.2f);
    EXPECT_EQ(u.isReady("rewardedVideo"), c.ready);
    EXPECT_EQ(u.isReady("video"), c.ready);
    EXPECT_EQ(u.isReady(""), c.ready);
    EXPECT_EQ(i.isInterstitialReady(), c.ready);
    EXPECT_EQ(i.isRewardedVideoAvailable(), c.ready);
    EXPECT_EQ(l.hasInterstitial(), c.ready);
    EXPECT_EQ(l.hasIncentivizedVideo(), c.ready);
  }
}

TEST(HouseAds, FillsFollowTheSeed) {
  // Each call builds its own world and house, so the draws start over from the seed and do not
  // continue an earlier sequence.
  auto draws = [](std::uint32_t seed) {
    TestWorld world;
    HouseAdSettings s = quick(0.5f);
    s.seed = seed;
    HouseAds& house = HouseAds::create(s);
    std::vector<bool> fills;
    for (int n = 0; n < 32; ++n) {
      HouseAdSlot slot;
      house.request(slot);
      // Asking for the state at the slot's own answer time gives the outcome at once, without
      // running the world through the latency.
      fills.push_back(slot.state(slot.answerAt()) == HouseAdSlot::State::Ready);
    }
    return fills;
  };
  std::vector<bool> a = draws(7);
  EXPECT_EQ(a, draws(7));
  EXPECT_NE(a, draws(8));
  // With a rate of 0.5 both outcomes must occur among the 32 draws; a generator that always or
  // never filled would fail one of these two checks.
  EXPECT_NE(std::count(a.begin(), a.end(), true), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), false), 0);
}

// --- overlays ------------------------------------------------------------------------------

TEST(HouseAds, InterstitialOffersItsCloseButtonAfterTheCountdown) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick());
  AdNetworkL& l = house.networkL();
  std::vector<std::string> events;
  l.setEventHandler([&](const std::string& text) { events.push_back(text); });
  l.initialize();
  l.preloadInterstitial();
  world.seconds(0.6f);
  ASSERT_EQ(events, std::vector<std::string>{"LOADEDINTER"});

  l.showInterstitial();
  // Showing uses up the loaded interstitial, so the network has none until another is loaded.
  EXPECT_FALSE(l.hasInterstitial());
  HouseAdOverlay* overlay = house.overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->gameObject().dontDestroyOnLoad());
  // With game time stopped, the close button can only appear if its countdown runs on unscaled
  // time.
  Time::setTimeScale(0);
  world.frame();
  EXPECT_EQ(events.back(), "DISPLAYEDINTER");
  EXPECT_FALSE(overlay->closeButton()->press());  // not offered yet
  // About 0.8 s of the 1 s countdown has passed, so the press is still refused; the next 0.3 s
  // takes it past 1 s.
  world.seconds(0.8f);
  EXPECT_FALSE(overlay->closeButton()->press());
  world.seconds(0.3f);
  // The player reaches the close button with a press on the screen, over the game's UI.
  Canvas::setScreenSize(1280, 720);
  ASSERT_TRUE(UiPointer::clickPath("HouseAd.Interstitial/CloseButton"));
  world.frame();
  EXPECT_EQ(house.overlay(), nullptr);
  EXPECT_EQ(GameObject::find("HouseAd.Interstitial"), nullptr);
  EXPECT_EQ(events.back(), "HIDDENINTER");
}

// Interstitials are paced: none in the first session's quiet minutes, none sooner than the
// interval after the last one closed; rewarded videos, which the player asks for, never are.
TEST(HouseAds, InterstitialsArePacedByTheIntervalAndTheFirstSessionsQuietMinutes) {
  struct Case {
    const char* what;
    int sessionsBefore;      // the saved count when the run starts
    float quiet, interval;   // settings, s
    float firstAt;           // s: the first show is tried at this time...
    bool firstShows;         // ...and shows or not
    float secondAfterClose;  // s after the first closed (when it showed), the second is tried
    bool secondShows;
  };
  // With a quiet time of 20 s, a first session is refused at 10 s and served at 21 s. With an
  // interval of 5 s, a second show is refused 4 s after the first closed and served after 5.5 s.
  // In the later sessions the same quiet time must not hold back a show at 1 s.
  const Case cases[] = {
      {"first session: held back in its first minutes", 0, 20, 5, 10, false, 0, false},
      {"first session: free after them", 0, 20, 5, 21, true, 6, true},
      {"a later session: at once, then not within the interval", 3, 20, 5, 1, true, 4, false},
      {"a later session: again once the interval has passed", 3, 20, 5, 1, true, 5.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    // A count of 0 is left unsaved, so the first session is a run that finds no saved value.
    if (c.sessionsBefore > 0) world.prefs().setInt("HouseAdsSessions", c.sessionsBefore);
    HouseAdSettings s = quick();
    s.firstSessionQuietSeconds = c.quiet;
    s.interstitialIntervalSeconds = c.interval;
    s.interstitialCloseSeconds = 0.5f;
    HouseAds& house = HouseAds::create(s);
    AdNetworkI& i = house.networkI();
    i.init("key");
    i.loadInterstitial();
    // The earliest try is at 1 s, after the 0.5 s latency, so a refusal comes from the pacing and
    // not from content still loading.
    world.seconds(c.firstAt);
    EXPECT_EQ(i.isInterstitialReady(), c.firstShows) << "ready at the first try";
    // Called even when nothing is ready, to check that the show itself is refused and not just the
    // readiness answer.
    i.showInterstitial();
    EXPECT_EQ(house.overlay() != nullptr, c.firstShows);
    // Leaves the case here, so the second show and the saved count are checked only where the
    // first one showed.
    if (!c.firstShows) continue;
    // Longer than the 0.5 s close countdown set above.
    world.seconds(0.6f);
    house.overlay()->close();
    world.frame();
    ASSERT_EQ(house.overlay(), nullptr);
    // The next advert is requested right after the close, so its latency is over well before the
    // second try and only the interval can hold it back.
    i.loadInterstitial();
    world.seconds(c.secondAfterClose);
    EXPECT_EQ(i.isInterstitialReady(), c.secondShows) << "ready at the second try";
    EXPECT_TRUE(i.isRewardedVideoAvailable()) << "a video the player asks for is never held back";
    i.showInterstitial();
    EXPECT_EQ(house.overlay() != nullptr, c.secondShows);
    // The count goes up once for the run, although two interstitials may have been shown in it.
    EXPECT_EQ(world.prefs().getInt("HouseAdsSessions"), c.sessionsBefore + 1);
  }
}

// A full-screen advert covers the game as an advert's own screen covers an app: game time
// stands still (whatever the game's time scale) while its countdown runs on, and the game's
// time scale is as it was when it closes.
TEST(HouseAds, GameTimeStandsStillWhileAFullScreenAdvertIsUp) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded video" : "interstitial");
    TestWorld world;
    HouseAds& house = HouseAds::create(quick());
    AdNetworkU& u = house.networkU();
    u.initialize("game", false);
    world.seconds(0.6f);
    auto content = u.getContent(rewarded ? "rewardedVideo" : "video");
    ASSERT_NE(content, nullptr);
    // An empty callback is allowed for a caller that does not need the result.
    content->show({});
    ASSERT_NE(house.overlay(), nullptr);
    float gameTime = Time::time();
    float realTime = Time::unscaledTime();
    world.seconds(0.5f);
    EXPECT_FLOAT_EQ(Time::time(), gameTime) << "no game time passes under the advert";
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledTime(), realTime + 0.4f) << "its countdown runs on real time";
    // The pause must be kept apart from the time scale: the frame's delta is 0 while the scale
    // still reads 1. Pausing by writing 0 to the scale would overwrite the game's own value.
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is untouched";
    world.seconds(2.5f);  // the interstitial's close shows after 1 s; the video ends at 2 s
    // After 3 s in all, the 2 s rewarded video has already ended and taken its overlay away, while
    // an interstitial stays up until it is closed.
    if (house.overlay() != nullptr) house.overlay()->close();
    world.frame();
    ASSERT_EQ(house.overlay(), nullptr);
    gameTime = Time::time();
    world.seconds(0.5f);
    EXPECT_NEAR(Time::time(), gameTime + 0.5f, 0.05f) << "and runs again once it is closed";
  }
}

// The video lasts 2 s. Left alone for 1.0 + 1.2 s it ends by itself and reports Finished; closed
// after 1 s it reports Skipped. Comparing the whole list also catches a result reported twice.
TEST(HouseAds, NetworkUContentReportsHowTheVideoEnded) {
  struct Case {
    const char* name;
    bool closeAfterOneSecond;
    ShowResult result;
  };
  for (const Case& c : {Case{"watched", false, ShowResult::Finished},
                        Case{"closed early", true, ShowResult::Skipped}}) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    HouseAds& house = HouseAds::create(quick());
    AdNetworkU& u = house.networkU();
    u.initialize("game", true);
    world.seconds(0.6f);
    auto content = u.getContent("rewardedVideo");
    ASSERT_NE(content, nullptr);
    std::vector<ShowResult> results;
    content->show([&](ShowResult r) { results.push_back(r); });
    EXPECT_FALSE(u.isReady("rewardedVideo"));  // shown content is spent
    Time::setTimeScale(0);
    world.seconds(1.0f);
    if (c.closeAfterOneSecond) house.overlay()->closeButton()->press();
    world.seconds(1.2f);
    EXPECT_EQ(results, std::vector<ShowResult>{c.result});
    // Long enough for the 0.5 s latency to pass again after the video has ended, with no load call
    // from the test.
    world.seconds(0.6f);
    EXPECT_TRUE(u.isReady("rewardedVideo"));  // and reloaded after the show
  }
}

TEST(HouseAds, ContentWithNothingReadyFailsFromTheNextFrame) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick(0.0f));
  AdNetworkU& u = house.networkU();
  u.initialize("game", false);
  world.seconds(1.0f);
  std::vector<ShowResult> results;
  // Content is handed out even when nothing filled. Its failure must not arrive inside show, so a
  // caller is not called back before its own call has returned; it comes with the next frame.
  u.getContent("video")->show([&](ShowResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  world.frame();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(house.overlay(), nullptr);
}

TEST(HouseAds, NetworkIRewardsAWatchedVideoWithItsEvent) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick());
  AdNetworkI& i = house.networkI();
  std::vector<std::string> rewarded;
  i.rewardedVideoRewarded.connect([&](const std::string& p) { rewarded.push_back(p); });
  i.init("key");
  world.seconds(0.6f);
  i.showRewardedVideo();
  // Just over the 2 s length, with nothing closing the video, so it counts as watched to the end.
  // The size check also fails if the reward is given twice.
  world.seconds(2.2f);
  EXPECT_EQ(rewarded.size(), 1u);
}

// --- banners ---------------------------------------------------------------------------------

TEST(HouseAds, BannersSitAtTheEdgeTheyAreGiven) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick());
  AdNetworkU& u = house.networkU();
  AdNetworkI& i = house.networkI();
  AdNetworkL& l = house.networkL();
  u.initialize("game", false);
  i.init("key");
  l.initialize();

  u.loadBanner("banner");
  EXPECT_EQ(u.placementState("banner"), AdNetworkU::PlacementState::Waiting);
  world.seconds(0.6f);
  ASSERT_TRUE(u.isBannerLoaded());
  // Set before the banner is shown, so the strip must come up at the top straight away.
  u.setBannerPosition(AdNetworkU::BannerAnchor::TopCenter);
  u.showBanner("banner");
  ASSERT_NE(house.banner(), nullptr);
  EXPECT_EQ(house.banner()->edge, HouseAdBanner::Edge::Top);
  EXPECT_TRUE(house.banner()->gameObject().dontDestroyOnLoad());

  int loaded = 0;
  i.bannerLoaded.connect([&] { ++loaded; });
  i.loadBanner(AdNetworkI::BannerSize::Standard, AdNetworkI::BannerPosition::Bottom);
  world.seconds(0.6f);
  EXPECT_EQ(loaded, 1);
  i.displayBanner();
  // AdNetworkI's edge was given when its banner was loaded; after a frame the shared strip must
  // have moved from top to bottom.
  world.frame();
  EXPECT_EQ(house.banner()->edge, HouseAdBanner::Edge::Bottom);

  l.showBanner("AdsManager");
  // Here the position comes after the show, so a strip already on screen must move to its new
  // edge.
  l.setBannerPosition(AdNetworkL::kHorizontalCenter, AdNetworkL::kVerticalTop);
  world.frame();
  EXPECT_EQ(house.banner()->edge, HouseAdBanner::Edge::Top);
  EXPECT_EQ(findObjectsOfType<HouseAdBanner>().size(), 1u);  // one strip at a time
}

// The same empty answer reaches callers in two ways: AdNetworkU is asked for its placement state,
// while AdNetworkI raises an event, exactly once for the one request.
TEST(HouseAds, UnfilledBannerIsReportedAsNoFill) {
  TestWorld world;
  HouseAds& house = HouseAds::create(quick(0.0f));
  AdNetworkU& u = house.networkU();
  AdNetworkI& i = house.networkI();
  u.initialize("game", false);
  i.init("key");
  int failed = 0;
  i.bannerLoadFailed.connect([&] { ++failed; });
  u.loadBanner("banner");
  i.loadBanner(AdNetworkI::BannerSize::Standard, AdNetworkI::BannerPosition::Top);
  world.seconds(0.6f);
  EXPECT_EQ(u.placementState("banner"), AdNetworkU::PlacementState::NoFill);
  EXPECT_FALSE(u.isBannerLoaded());
  EXPECT_EQ(failed, 1);
}

}  // namespace
}  // namespace ape::test
