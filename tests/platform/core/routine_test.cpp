/*
 * Checks when routines advance, what they wait for and what ends them. Starting one runs its body
 * up to the first co_await, and each later step comes from Runtime::frame. Tests watch progress
 * through the counters on Stepper and count waiting routines on the runtime. Tracked locals inside
 * the routine bodies show whether a stopped routine's frame was really freed, which is checked
 * after each test once the runtime has gone.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts live instances, so a test can see that a stopped routine's locals were freed.
struct Tracked {
  static inline int alive = 0;
  Tracked() { ++alive; }
  // Copies are counted too, since each one will also run the destructor.
  Tracked(const Tracked&) { ++alive; }
  ~Tracked() { --alive; }
};

class Stepper : public Behaviour {
 public:
  int steps = 0;
  bool flag = false;
  bool finished = false;

  Routine EveryFrame(int count) {
    Tracked local;
    for (int i = 0; i < count; ++i) {
      ++steps;
      co_await nextFrame();
    }
    finished = true;
  }
  Routine AfterSeconds(double t) {
    Tracked local;
    co_await seconds(t);
    ++steps;
    finished = true;
  }
  Routine UntilFlag() {
    // The lambda reads the member afresh each time it is tested, so setting flag from the test
    // ends the wait.
    co_await until([this] { return flag; });
    finished = true;
  }
  Routine Forever() {
    Tracked local;
    for (;;) {
      ++steps;
      co_await nextFrame();
    }
  }
  Routine StopsItself() {
    ++steps;
    co_await nextFrame();
    stopAllRoutines();
    ++steps;  // still runs: a stop takes effect at the next suspension
    co_await nextFrame();
    ++steps;
  }
};

struct RoutineTest : ::testing::Test {
  // Member order matters: the runtime must exist before rt refers to it and before the stepper is
  // created in it.
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  Runtime& rt = *runtime;
  Stepper& s = GameObject::create("stepper")->addComponent<Stepper>();
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      rt.frame(kFrame);
  }
  void TearDown() override {
    runtime.reset();  // ends every routine still waiting
    EXPECT_EQ(Tracked::alive, 0) << "a routine frame leaked";
  }
};

TEST_F(RoutineTest, FirstStepRunsAtStartThenOnePerFrame) {
  s.startRoutine(s.EveryFrame(3));
  EXPECT_EQ(s.steps, 1);
  frames(1);
  EXPECT_EQ(s.steps, 2);
  frames(5);
  // Steps run at the start and in frames 1 and 2; frame 3 resumes the loop, finds it done and
  // finishes.
  EXPECT_EQ(s.steps, 3);
  EXPECT_TRUE(s.finished);
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, FrameWaitsKeepRunningAtTimeScaleZero) {
  rt.time().timeScale = 0.0f;
  s.startRoutine(s.EveryFrame(10));
  frames(20);
  EXPECT_TRUE(s.finished);
}

TEST_F(RoutineTest, SecondsUseScaledTime) {
  s.startRoutine(s.AfterSeconds(0.5));
  // Half a second is 30 frames at 1/60, so 29 fall just short and the single frame after the pause
  // completes it.
  frames(29);
  EXPECT_FALSE(s.finished);
  rt.time().timeScale = 0.0f;
  frames(600);
  EXPECT_FALSE(s.finished) << "scaled time stands still";
  rt.time().timeScale = 1.0f;
  frames(1);
  EXPECT_TRUE(s.finished);
}

TEST_F(RoutineTest, UntilWaitsForTheCondition) {
  s.startRoutine(s.UntilFlag());
  frames(10);
  EXPECT_FALSE(s.finished);
  s.flag = true;
  frames(1);
  EXPECT_TRUE(s.finished);

  s.finished = false;
  s.startRoutine(s.UntilFlag());
  EXPECT_TRUE(s.finished) << "no wait when the condition already holds";
}

TEST_F(RoutineTest, StopOneLeavesTheOthers) {
  RoutineHandle a = s.startRoutine(s.Forever());
  s.startRoutine(s.EveryFrame(100));
  frames(2);
  int before = s.steps;
  s.stopRoutine(a);
  frames(1);
  // Both routines were stepping, so an increase of one shows that only the stopped one fell
  // silent.
  EXPECT_EQ(s.steps, before + 1);
  EXPECT_EQ(rt.routineCount(), 1u);
  s.stopAllRoutines();
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, StoppingFromInsideTakesEffectAtTheNextSuspension) {
  s.startRoutine(s.StopsItself());
  frames(3);
  // One step at the start and one after the stop in the first frame; the third is never reached.
  EXPECT_EQ(s.steps, 2);
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsRoutines) {
  s.startRoutine(s.Forever());
  frames(1);
  s.gameObject().setActive(false);
  EXPECT_EQ(rt.routineCount(), 0u);
  int steps = s.steps;
  s.gameObject().setActive(true);
  frames(3);
  EXPECT_EQ(s.steps, steps) << "reactivation does not restart them";
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotEndThem) {
  s.startRoutine(s.Forever());
  s.setEnabled(false);
  frames(2);
  // One step at the start plus one for each of the two frames, although the component is disabled.
  EXPECT_EQ(s.steps, 3);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsRoutines) {
  s.startRoutine(s.Forever());
  s.startRoutine(s.AfterSeconds(100));
  destroy(&s.gameObject());
  frames(2);
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  LogCapture log;
  s.gameObject().setActive(false);
  RoutineHandle h = s.startRoutine(s.Forever());
  EXPECT_FALSE(h);
  EXPECT_TRUE(log.contains("inactive"));
  EXPECT_EQ(s.steps, 0);
}

TEST_F(RoutineTest, RuntimeTeardownFreesRunningRoutines) {
  // A second runtime beside the fixture's, deleted while both of its routines are still suspended.
  auto* other = new Runtime();
  auto& t = GameObject::create("t")->addComponent<Stepper>();
  t.startRoutine(t.Forever());
  t.startRoutine(t.AfterSeconds(10));
  delete other;
  EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
}  // namespace ape::test
