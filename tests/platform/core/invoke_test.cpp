/*
 * Tests calls scheduled by name on a behaviour: when they fire, what cancels them and what they
 * survive. The fixture owns a runtime and one caller whose methods count their calls, and run
 * moves time on in frames of a sixtieth of a second. Delays are measured in scaled time and due
 * calls are fired from within a frame, so nothing happens until a test runs one. The later tests
 * define small behaviours of their own to look at order, rescheduling and scene loading from
 * inside a call.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Caller : public Behaviour {
 public:
  int fired = 0;
  int other = 0;
  std::uint64_t firedFrame = 0;
  // invoke finds methods by string, so each name must be registered before it is used.
  Caller() {
    invokable("Fire", &Caller::Fire);
    invokable("Other", &Caller::Other);
  }
  void Fire() {
    ++fired;
    firedFrame = Runtime::current().time().frameCount;
  }
  void Other() { ++other; }
};

struct InvokeTest : ::testing::Test {
  Runtime rt;
  // Must stay below the runtime: members are initialized in order, and creating an object needs a
  // current runtime.
  Caller& caller = GameObject::create("caller")->addComponent<Caller>();

  void run(float seconds) {
    // Adding a half rounds to the nearest frame count. Without it a product just under 54 for 0.9
    // s would be cut to 53.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i)
      rt.frame(kFrame);
  }
};

TEST_F(InvokeTest, FiresOnceAfterItsDelay) {
  caller.invoke("Fire", 1.0f);
  run(0.9f);
  EXPECT_EQ(caller.fired, 0);
  EXPECT_TRUE(caller.isInvoking("Fire"));
  run(0.2f);
  EXPECT_EQ(caller.fired, 1);
  EXPECT_FALSE(caller.isInvoking("Fire"));
  run(2.0f);
  EXPECT_EQ(caller.fired, 1);
}

TEST_F(InvokeTest, ZeroDelayFiresOnTheNextFrame) {
  // Runs one frame first, so the call is made between two frames and has to fire in the one right
  // after it.
  rt.frame(kFrame);
  caller.invoke("Fire", 0.0f);
  std::uint64_t now = rt.time().frameCount;
  rt.frame(kFrame);
  EXPECT_EQ(caller.fired, 1);
  EXPECT_EQ(caller.firedFrame, now + 1);
}

TEST_F(InvokeTest, NothingFiresWhileTimeScaleIsZero) {
  caller.invoke("Fire", 0.5f);
  caller.invoke("Other", 0.0f);
  rt.time().timeScale = 0.0f;
  // 600 frames pass without any scaled time, so even the call with no delay waits.
  run(10.0f);
  EXPECT_EQ(caller.fired + caller.other, 0);
  rt.time().timeScale = 1.0f;
  // Six frames give 0.1 s of scaled time, enough for Other but not for the 0.5 s that Fire still
  // needs in full.
  run(0.1f);
  EXPECT_EQ(caller.other, 1);
  EXPECT_EQ(caller.fired, 0);
  run(0.5f);
  EXPECT_EQ(caller.fired, 1);
}

TEST_F(InvokeTest, SurvivesDisablingAndDeactivating) {
  caller.invoke("Fire", 0.5f);
  caller.invoke("Other", 0.5f);
  // Disabling and deactivating stop the Updates of a behaviour but not its pending calls, so each
  // is tried with a call under way.
  caller.setEnabled(false);
  run(1.0f);
  EXPECT_EQ(caller.fired, 1);
  caller.setEnabled(true);
  caller.invoke("Fire", 0.5f);
  caller.gameObject().setActive(false);
  run(1.0f);
  EXPECT_EQ(caller.fired, 2);
}

TEST_F(InvokeTest, DiesWithItsComponent) {
  caller.invoke("Fire", 0.5f);
  destroy(&caller.gameObject());
  // The component goes at the end of this frame and takes its calls along. The caller reference
  // must not be used after it.
  rt.frame(kFrame);
  EXPECT_EQ(rt.invokeCount(), 0u);
  run(1.0f);  // would be a use-after-free if the call survived
}

TEST_F(InvokeTest, CancelByNameOrAll) {
  caller.invoke("Fire", 0.5f);
  caller.invoke("Other", 0.5f);
  caller.cancelInvoke("Fire");
  EXPECT_FALSE(caller.isInvoking("Fire"));
  // Without a name, isInvoking asks whether anything is pending, and Other still is.
  EXPECT_TRUE(caller.isInvoking());
  run(1.0f);
  EXPECT_EQ(caller.fired, 0);
  EXPECT_EQ(caller.other, 1);

  caller.invoke("Fire", 0.5f);
  caller.invoke("Other", 0.5f);
  caller.cancelInvoke();
  EXPECT_FALSE(caller.isInvoking());
  run(1.0f);
  EXPECT_EQ(caller.fired, 0);
  // Still 1 from the first half, so the second pair never fired.
  EXPECT_EQ(caller.other, 1);
}

TEST_F(InvokeTest, UnknownNameIsLoggedNotFatal) {
  LogCapture log;
  caller.invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(log.contains("NoSuchMethod"));
  // The unknown name leaves nothing scheduled, and the frames below run without effect.
  EXPECT_FALSE(caller.isInvoking());
  run(0.5f);
}

TEST_F(InvokeTest, RepeatingFiresEveryPeriod) {
  caller.invokeRepeating("Fire", 0.5f, 1.0f);
  run(3.6f);  // at 0.5, 1.5, 2.5, 3.5
  EXPECT_EQ(caller.fired, 4);
  caller.cancelInvoke("Fire");
  // The cancelled repeat would have fired again at 4.5 and 5.5 within these two seconds.
  run(2.0f);
  EXPECT_EQ(caller.fired, 4);
}

TEST_F(InvokeTest, DueCallsFireInOrderOfTheirTime) {
  struct Order : Behaviour {
    std::string seen;
    Order() {
      invokable("A", &Order::A);
      invokable("B", &Order::B);
    }
    void A() { seen += "A"; }
    void B() { seen += "B"; }
  };
  auto& o = GameObject::create("o")->addComponent<Order>();
  o.invoke("A", 0.30f);
  o.invoke("B", 0.25f);
  // One frame of 0.33 s, just under the 1/3 s limit on frame time, makes both calls due together.
  // B is due at 0.25 s and goes first although A was scheduled first.
  rt.frame(0.33f);
  EXPECT_EQ(o.seen, "BA");
}

TEST_F(InvokeTest, ACallCanCancelOrScheduleOthersDueInTheSameFrame) {
  struct Chain : Behaviour {
    std::string seen;
    Chain() {
      invokable("A", &Chain::A);
      invokable("B", &Chain::B);
      invokable("C", &Chain::C);
    }
    void A() {
      seen += "A";
      cancelInvoke("B");
      // Scheduled while due calls are being fired, C is left for the next frame even with no
      // delay, so calls that schedule each other cannot keep one frame going.
      invoke("C", 0.0f);
    }
    void B() { seen += "B"; }
    void C() { seen += "C"; }
  };
  auto& c = GameObject::create("chain")->addComponent<Chain>();
  c.invoke("A", 0.1f);
  c.invoke("B", 0.15f);
  // At 0.2 s both A and B are due. A has the earlier time, so it can still remove B before its
  // turn.
  rt.frame(0.2f);
  EXPECT_EQ(c.seen, "A") << "B was cancelled by A; C waits for the next frame";
  rt.frame(kFrame);
  EXPECT_EQ(c.seen, "AC");
}

TEST_F(InvokeTest, LoadNowInsideAFrameWaitsForTheFrameEnd) {
  struct Loader : Behaviour {
    Loader() { invokable("Go", &Loader::Go); }
    // Called in the middle of a frame, so the load is put off and a log line says so.
    void Go() { Runtime::current().loadNow("Next"); }
  };
  int builds = 0;
  Scenes::add("Next", [&] { ++builds; });
  auto& l = GameObject::create("loader")->addComponent<Loader>();
  l.invoke("Go", 0.0f);
  LogCapture log;
  rt.frame(kFrame);
  EXPECT_TRUE(log.contains("loads at the end of the frame"));
  // The scene is built exactly once, and before this same call of frame returns.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(Scenes::active().name, "Next");
}

}  // namespace
}  // namespace ape::test
