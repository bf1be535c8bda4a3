// The runtime as the owner of a run's services, and as the one way facades reach them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace ape {
namespace {

// Records its destruction, and whether its runtime was still current then.
struct Tracked {
  Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  virtual ~Tracked() {
    log.push_back(name + (Runtime::currentOrNull() != nullptr ? " (current)" : " (none)"));
  }
  std::vector<std::string>& log;
  std::string name;
};
struct Store : Tracked {
  using Tracked::Tracked;
};
struct Analytics : Tracked {
  using Tracked::Tracked;
};

TEST(RuntimeServicesDeathTest, CurrentWithoutARuntimeAbortsWithAMessage) {
  ASSERT_EQ(Runtime::currentOrNull(), nullptr);
  EXPECT_DEATH(Runtime::current(), "Runtime::current\\(\\) with no live runtime");
}

TEST(RuntimeServices, ProvidedServicesAreFreedAfterTheObjectsInReverseOrder) {
  std::vector<std::string> log;
  {
    Runtime runtime;
    Store& store = runtime.provide<Store>(std::make_unique<Store>(log, "store"));
    runtime.provide<Analytics>(std::make_unique<Analytics>(log, "analytics"));
    EXPECT_EQ(runtime.service<Store>(), &store);
    // A second one of a type replaces the first, which goes at once.
    Store& second = runtime.provide<Store>(std::make_unique<Store>(log, "store 2"));
    EXPECT_EQ(runtime.service<Store>(), &second);
    EXPECT_EQ(log, std::vector<std::string>{"store (current)"});
    log.clear();
  }
  // Reverse order of first provision, while the runtime is still the current one.
  EXPECT_EQ(log, (std::vector<std::string>{"analytics (current)", "store 2 (current)"}));
}

TEST(RuntimeServices, ARuntimeDestroyedOutOfOrderLeavesTheOthersCurrent) {
  auto first = std::make_unique<Runtime>();
  auto second = std::make_unique<Runtime>();
  EXPECT_EQ(&Runtime::current(), second.get());
  first.reset();  // the older one goes first
  EXPECT_EQ(&Runtime::current(), second.get());
  auto third = std::make_unique<Runtime>();
  EXPECT_EQ(&Runtime::current(), third.get());
  third.reset();
  EXPECT_EQ(&Runtime::current(), second.get());
  second.reset();
  EXPECT_EQ(Runtime::currentOrNull(), nullptr);
}

}  // namespace
}  // namespace ape
