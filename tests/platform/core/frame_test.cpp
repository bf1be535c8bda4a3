/*
 * Checks what one call of Runtime::frame does and in which order. A behaviour and a subsystem
 * write into the same journal, so the test can compare their interleaving across two frames. The
 * parameterized cases count fixed steps for several frame lengths and time scales, and the last
 * test compares scaled with unscaled time. Each test makes its own Runtime first, because the
 * objects created afterwards and the static Time calls work on the current one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/subsystem.h"
#include "platform/core/time.h"
#include "spy.h"

namespace ape::test {
namespace {

using ::testing::ElementsAre;

// Shorter than the 0.02 s fixed step, so at this rate some frames run no step at all.
constexpr float kFrame = 1.0f / 60.0f;

// Records every phase of the frame in one journal: hooks, a delayed call, a routine
// and the subsystem callbacks.
class Phases : public Spy {
 public:
  using Spy::Spy;
  // The name has to be registered before Start asks for it by string.
  void Awake() override { invokable("Delayed", &Phases::Delayed); }
  void Start() override {
    note("Start");
    // The delay of zero and the routine are both requested in Start, yet neither shows up before
    // the next frame.
    invoke("Delayed", 0.0f);
    startRoutine(Steps());
  }
  void Delayed() { note("Invoke"); }
  // The note stands behind the wait, so the journal shows when the routine resumes and not when it
  // was started.
  Routine Steps() {
    co_await nextFrame();
    note("Routine");
  }
};

class RecordingSubsystem : public Subsystem {
 public:
  // Keeps a reference, so the journal must outlive the subsystem.
  explicit RecordingSubsystem(Journal& j) : journal(j) {}
  Journal& journal;
  void beginFrame() override { journal.push_back("sys.beginFrame"); }
  void fixedStep(float dt) override {
    journal.push_back("sys.fixedStep");
    EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f) << "deltaTime is the fixed step inside it";
  }
  void lateFrame() override { journal.push_back("sys.lateFrame"); }
  void endFrame() override { journal.push_back("sys.endFrame"); }
  void render() override { journal.push_back("sys.render"); }
};

TEST(FrameTest, PhasesRunInTheDocumentedOrder) {
  Journal j;
  Runtime rt;
  RecordingSubsystem sys(j);
  rt.addSubsystem(&sys);
  GameObject::create("o")->addComponent<Phases>(&j, "p");
  // Drops whatever adding the component recorded, so the expected list begins with frame 1.
  j.clear();
  rt.frame(0.02f);  // Start, one fixed step, Update; the invoke and routine wait a frame
  rt.frame(0.02f);
  EXPECT_THAT(j, ElementsAre(
                     // frame 1
                     "sys.beginFrame", "p.Start", "p.FixedUpdate", "sys.fixedStep", "p.Update",
                     "p.LateUpdate", "sys.lateFrame", "sys.endFrame", "sys.render",
                     // frame 2
                     "sys.beginFrame", "p.FixedUpdate", "sys.fixedStep", "p.Update", "p.Invoke",
                     "p.Routine", "p.LateUpdate", "sys.lateFrame", "sys.endFrame", "sys.render"));
}

struct FixedStepCase {
  const char* name;
  float frameSeconds;
  int frames;
  float timeScale;
  int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
  const FixedStepCase& c = GetParam();
  Runtime rt;
  rt.time().timeScale = c.timeScale;
  Spy& s = GameObject::create("o")->addComponent<Spy>();
  for (int i = 0; i < c.frames; ++i)
    rt.frame(c.frameSeconds);
  // Steps follow scaled time: 60 frames at half speed make 0.5 s, which is 25 steps of 0.02 s.
  // Updates ignore the scale and come once a frame, even at scale zero.
  EXPECT_EQ(s.fixedUpdates, c.expectedSteps);
  EXPECT_EQ(s.updates, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepTest,
    ::testing::Values(FixedStepCase{"OneSecondAt60fps", kFrame, 60, 1.0f, 50},
                      FixedStepCase{"OneSecondAt30fps", 1.0f / 30, 30, 1.0f, 50},
                      FixedStepCase{"TimeScaleZero", kFrame, 120, 0.0f, 0},
                      FixedStepCase{"HalfSpeed", kFrame, 60, 0.5f, 25},
                      FixedStepCase{"LongFrameRunsSeveral", 0.1f, 1, 1.0f, 5},
                      // A 5 s stall counts as the maximum frame time of 1/3 s: 16 steps.
                      FixedStepCase{"StallIsCapped", 5.0f, 1, 1.0f, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameTest, TimeAdvancesScaledAndUnscaled) {
  Runtime rt;
  rt.frame(0.1f);
  // From here only unscaled time moves: time stays at 0.1 s while unscaledTime reaches 0.2 s, and
  // the frame is still counted.
  rt.time().timeScale = 0.0f;
  rt.frame(0.1f);
  EXPECT_NEAR(rt.time().time, 0.1, 1e-6);
  EXPECT_NEAR(rt.time().unscaledTime, 0.2, 1e-6);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(Time::frameCount(), 2u);
  // A negative scale never gets through; it reads back as zero.
  Time::setTimeScale(-3.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace ape::test
