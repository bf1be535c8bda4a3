// The graphics governor's decisions from fed frame times, and its settings file.
#include "app/quality_governor.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/graphics_settings.h"

namespace ape::test {
namespace {

// Small windows keep the sequences short: 4 frames a decision, 2 frames settling after a
// change, 2 calm windows before a raise.
GraphicsSettings smallWindows() {
  GraphicsSettings s;
  s.budgetMs = 16;
  s.windowFrames = 4;
  s.settleFrames = 2;
  s.lowerAbove = 1.0;
  s.twoStepsAbove = 1.5;  // over 24 ms: two steps at once
  s.raiseBelow = 0.75;    // under 12 ms is room
  s.raiseAfter = 2;
  s.raiseAfterMost = 8;
  s.scales = {1.0f, 0.75f, 0.5f};
  return s;
}

struct Phase {
  double ms;
  int frames;
};

// Feeds the phases in order; the ladder step after each.
std::vector<int> stepsAfter(QualityGovernor& g, const std::vector<Phase>& phases) {
  std::vector<int> steps;
  for (const Phase& p : phases) {
    for (int i = 0; i < p.frames; ++i)
      g.addFrame(p.ms / 1000.0);
    steps.push_back(g.step());
  }
  return steps;
}

TEST(QualityGovernorTest, StepsDownOverBudgetAndBackUpOnlyAfterSteadyRoom) {
  struct Case {
    const char* what;
    std::vector<Phase> phases;
    std::vector<int> steps;
  };
  // Each change leaves out 2 frames, then 4 make a window.
  const std::vector<Case> cases = {
      {"within budget nothing moves", {{15.9, 40}}, {0}},
      {"over budget: one step a window",
       {{20, 6}, {20, 6}, {20, 6}, {20, 6}, {20, 6}},
       {1, 2, 3, 4, 4}},
      {"far over budget: two steps a window", {{30, 6}, {30, 6}, {30, 6}}, {2, 4, 4}},
      {"the ladder: scales, then no shadows, then no detail; no further", {{40, 60}}, {4}},
      {"between the thresholds it holds", {{20, 6}, {14, 40}}, {1, 1}},
      {"room for two windows in a row raises it", {{20, 6}, {10, 6}, {10, 4}}, {1, 1, 0}},
      {"a window without room starts the count again",
       {{20, 6}, {10, 6}, {14, 4}, {10, 4}, {10, 4}},
       {1, 1, 1, 1, 0}},
      {"the settling frames after a change are not counted",
       {{20, 6}, {40, 2}, {10, 8}},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    QualityGovernor g(smallWindows());
    EXPECT_EQ(stepsAfter(g, c.phases), c.steps) << c.what;
  }
  // The p95 of 20 frames lets one slow frame pass; two lower the quality.
  GraphicsSettings twenty = smallWindows();
  twenty.windowFrames = 20;
  QualityGovernor g(twenty);
  EXPECT_EQ(stepsAfter(g, {{10, 2 + 19}, {20, 1}}), (std::vector<int>{0, 0}));
  EXPECT_EQ(stepsAfter(g, {{10, 18}, {20, 2}}), (std::vector<int>{0, 1}));
}

// A raise that the next window takes back doubles the calm windows needed for the next
// try, so a load just over the line does not pump the quality up and down.
TEST(QualityGovernorTest, ARaiseThatDoesNotHoldWaitsTwiceAsLongNextTime) {
  QualityGovernor g(smallWindows());
  stepsAfter(g, {{20, 6}, {20, 6}});  // step 2
  ASSERT_EQ(g.step(), 2);
  // Room for 2 windows: up to 1; over budget there: back to 2.
  EXPECT_EQ(stepsAfter(g, {{10, 2 + 8}, {20, 2 + 4}}), (std::vector<int>{1, 2}));
  // Now 4 calm windows are needed, then 8 (the most).
  EXPECT_EQ(stepsAfter(g, {{10, 2 + 12}, {10, 4}}), (std::vector<int>{2, 1}));
  stepsAfter(g, {{20, 2 + 4}});
  EXPECT_EQ(stepsAfter(g, {{10, 2 + 28}, {10, 4}}), (std::vector<int>{2, 1}));
  EXPECT_EQ(g.changes(), 7);
}

TEST(QualityGovernorTest, TheLaddersQualitiesAndTheFixedChoices) {
  GraphicsSettings s = smallWindows();
  QualityGovernor g(s);
  ASSERT_EQ(g.stepCount(), 5);
  EXPECT_EQ(g.stepQuality(0), (RenderQuality{1.0f, true, true}));
  EXPECT_EQ(g.stepQuality(2), (RenderQuality{0.5f, true, true}));
  EXPECT_EQ(g.stepQuality(3), (RenderQuality{0.5f, false, true}));
  EXPECT_EQ(g.stepQuality(4), (RenderQuality{0.5f, false, false}));
  EXPECT_EQ(g.quality(), s.high) << "Auto starts at full quality";
  for (GraphicsQuality fixed :
       {GraphicsQuality::High, GraphicsQuality::Medium, GraphicsQuality::Low}) {
    g.setChoice(fixed);
    for (int i = 0; i < 100; ++i)
      EXPECT_FALSE(g.addFrame(0.05));
    EXPECT_EQ(g.quality(), s.fixed(fixed)) << graphicsQualityName(fixed) << " holds";
  }
  g.setChoice(GraphicsQuality::Auto);
  EXPECT_EQ(g.step(), 0);
  EXPECT_EQ(g.quality(), s.high);
}

TEST(GraphicsChoiceTest, NamesAndSavedNumbers) {
  EXPECT_EQ(parseGraphicsQuality("auto"), GraphicsQuality::Auto);
  EXPECT_EQ(parseGraphicsQuality("High"), GraphicsQuality::High);
  EXPECT_EQ(parseGraphicsQuality("MEDIUM"), GraphicsQuality::Medium);
  EXPECT_EQ(parseGraphicsQuality("low"), GraphicsQuality::Low);
  EXPECT_FALSE(parseGraphicsQuality("lo"));
  EXPECT_FALSE(parseGraphicsQuality("ultra"));
  EXPECT_EQ(graphicsQualityFromSaved(3), GraphicsQuality::Low);
  EXPECT_EQ(graphicsQualityFromSaved(4), GraphicsQuality::Auto);
  EXPECT_EQ(graphicsQualityFromSaved(-1), GraphicsQuality::Auto);
}

struct GraphicsFileTest : ::testing::Test {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("apetruck-graphics-" + std::to_string(::getpid()) + ".json");
  void write(const std::string& text) { std::ofstream(file) << text; }
  void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(GraphicsFileTest, ReadsWithDefaultsInPlaceAndRefusesFaults) {
  GraphicsSettings s;
  write(R"({"budgetMs": 33.3, "scales": [0.5, 1.0, 0.75, 0.75], "low": {"scale": 0.6}})");
  ASSERT_FALSE(loadGraphicsSettings(file, s));
  EXPECT_DOUBLE_EQ(s.budgetMs, 33.3);
  EXPECT_EQ(s.scales, (std::vector<float>{1.0f, 0.75f, 0.5f})) << "highest first, each once";
  EXPECT_EQ(s.low, (RenderQuality{0.6f, false, false})) << "the rest of low keeps its default";
  EXPECT_EQ(s.windowFrames, GraphicsSettings{}.windowFrames);

  const char* faults[] = {
      R"({"scales": [0.4]})",                       // below half scale
      R"({"raiseBelow": 0.9, "lowerAbove": 0.8})",  // would pump
      R"({"windowFrames": 2.5})",                   // not whole
      R"({"high": {"scale": 1, "sharpness": 2}})",  // unknown key
  };
  for (const char* text : faults) {
    write(text);
    GraphicsSettings kept;
    kept.budgetMs = 5;
    EXPECT_TRUE(loadGraphicsSettings(file, kept)) << text;
    EXPECT_DOUBLE_EQ(kept.budgetMs, 5) << "left as it was: " << text;
  }
}

}  // namespace
}  // namespace ape::test
