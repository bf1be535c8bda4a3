// Frame statistics: the slowest frames and the scene loads, each timed from the switch to
// the end of the first frame that shows the new scene.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Asks for a scene load from inside Update, once.
class LoadFromUpdate : public Behaviour {
 public:
  // The scene to ask for at the next Update; empty asks for nothing.
  std::string scene;
  void Update() override {
    // The name is emptied before load() is called, so later frames do not ask again.
    if (!scene.empty()) Scenes::load(std::exchange(scene, ""));
  }
};

TEST(FrameStatsTest, SceneLoadsAreTimedToTheEndOfTheFirstFrameShowingThem) {
  Runtime rt;
  rt.addScene("Slow", [] {
    // A sleep never ends early, which gives buildSeconds a known lower bound: 20 ms here and 30 ms
    // for "Next".
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    GameObject::create("switch")->addComponent<LoadFromUpdate>();
  });
  rt.addScene("Next", [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    GameObject::create("thing");
  });
  FrameStats stats(rt);
  // Must come before loadNow, because this first load runs outside any beginFrame and endFrame
  // pair.
  stats.beginBootLoad();
  rt.loadNow("Slow");
  ASSERT_TRUE(stats.sceneLoads().empty()) << "counted once its first frame is done";
  // The first frame completes the boot load; the other two show that plain frames record nothing.
  for (int i = 0; i < 3; ++i) {
    stats.beginFrame();
    rt.frame(kFrame);
    stats.endFrame();
  }
  ASSERT_EQ(stats.sceneLoads().size(), 1u) << "frames without a load add none";
  const FrameStats::SceneLoad& boot = stats.sceneLoads()[0];
  EXPECT_EQ(boot.scene, "Slow");
  EXPECT_GE(boot.buildSeconds, 0.02);
  EXPECT_GE(boot.seconds, boot.buildSeconds);

  // Frames count from 0 and three are done, so the Update that reads this name runs in frame #3.
  findObjectOfType<LoadFromUpdate>()->scene = "Next";
  for (int i = 0; i < 2; ++i) {
    stats.beginFrame();
    rt.frame(kFrame);
    // These 5 ms fall between rt.frame and endFrame, and the load's total has to include them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the swap, after the frame
    stats.endFrame(0.005);
  }
  ASSERT_EQ(stats.sceneLoads().size(), 2u);
  EXPECT_EQ(stats.sceneLoads()[1].scene, "Next");
  EXPECT_GE(stats.sceneLoads()[1].buildSeconds, 0.03);
  EXPECT_GE(stats.sceneLoads()[1].seconds, stats.sceneLoads()[1].buildSeconds + 0.005);

  std::string line = stats.summary();
  EXPECT_NE(line.find("frame stats: 5 frames"), std::string::npos) << line;
  // Frame #3 holds the 30 ms build and the 5 ms sleep, while the boot build ran outside the
  // counted frames.
  EXPECT_NE(line.find("slowest: #3 "), std::string::npos) << "the frame that loaded Next: " << line;
  EXPECT_NE(line.find("scene loads: Slow "), std::string::npos) << line;
  EXPECT_NE(line.find(", Next "), std::string::npos) << line;
}

// The graphics part: the share of frames at each scale, highest first, the frames without
// shadows or detail maps, and how often the quality changed.
TEST(FrameStatsTest, TheGraphicsScaleAndQualityOverTheRun) {
  Runtime rt;
  FrameStats stats(rt);
  EXPECT_EQ(stats.summary().find("graphics"), std::string::npos) << "headless: nothing noted";
  const RenderQuality full{1.0f, true, true}, half{0.5f, true, true}, bare{0.5f, false, false};
  for (const RenderQuality& q : {full, full, half, bare, bare, half, full, full}) {
    stats.beginFrame();
    stats.endFrame();
    stats.noteGraphics("Auto", q);
  }
  std::string line = stats.summary();
  EXPECT_NE(line.find("; graphics Auto: scale 1.00 50.0%, 0.50 50.0%; shadows off 25.0%, "
                      "detail off 25.0%; 4 changes"),
            std::string::npos)
      << line;
}

}  // namespace
}  // namespace ape::test
