// The economy played through the real app and a script: day 1 at 09:00 the daily bonus and
// the free cash are collected, the script's clock line moves the game a day on, day 2 is
// collected; the saved cash is the sum of the amounts the screens showed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_options.h"
#include "app/game_host.h"
#include "app/script_runner.h"
#include "menu/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/store/clock.h"
#include "platform/store/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "scenes/content.h"
#include "scenes/economy_panels.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The text under a shown UI path, or "" when it is not shown.
std::string text(const std::string& path) {
  // The path may name a button whose label sits in a child, so the search covers the children too.
  // A path that is not found gives a null object, which the next line has to allow for.
  GameObject* o = UiPointer::findPath(path);
  Text* t = o != nullptr ? o->getComponentInChildren<Text>() : nullptr;
  return t != nullptr ? t->text : "";
}

// The first whole number in a text ("X50" -> 50, "Collect 100 Cash" -> 100), or -1.
int amountIn(const std::string& s) {
  // std::stoi stops at the first character that is no digit, so "100 Cash" gives 100.
  std::size_t at = s.find_first_of("0123456789");
  return at == std::string::npos ? -1 : std::stoi(s.substr(at));
}

TEST(EconomyScript, TwoDaysOfBonusesAndFreeCashSaveWhatTheScreensShowed) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("apetruck-economy-" + std::to_string(::getpid()));
  // Cash saved in a leftover folder would be added to the sums checked below.
  std::filesystem::remove_all(dir);
  AppOptions options;
  options.headless = true;
  options.scene = "MainMenu";
  options.dataDir = dir.string();
  options.now = DateTime::parse("2026-03-02 09:00:00");
  // This flag is static and outlives a GameHost, so it is reset before each start within the
  // process and once more at the end.
  SoundController::objCreated = false;
  {
    // The block ends the host's life before the second start opens the same data folder.
    GameHost host(options);
    ASSERT_TRUE(host.start());
    std::string error;
    // The clock line stands between the two daily bonuses, because day 2 can only be collected
    // once the game's clock has moved on. The times leave the pop-ups a moment to open before the
    // next click.
    auto script = ScriptRunner::parse(
        "1.5 click MenuCanvas/DailyBonus/Box/Day1\n"
        "2 click MenuCanvas/DailyBonus/Box/CloseBtn\n"
        "2.5 click MenuCanvas/Home/FreeCashBtn\n"
        "3 click \"MenuCanvas/FreeCashPopUp(Clone)/MainPanel/CollectBtn\"\n"
        "4 click \"MenuCanvas/FreeCashPopUp(Clone)/TimerRewardPanel_No_Timer/OkBtn\"\n"
        "4.5 click \"MenuCanvas/FreeCashPopUp(Clone)/MainPanel/CloseBtn\"\n"
        "5 clock +1d\n"
        "5.5 click MenuCanvas/Home/DailyBonusBtn\n"
        "6 click MenuCanvas/DailyBonus/Box/Day2\n"
        "7 quit\n",
        "economy", error);
    ASSERT_TRUE(script) << error;
    int shownSum = 0;
    double t = 0;
    bool running = true;
    // The limit of 10 s ends the loop if the quit at 7 s is never reached.
    for (; running && t < 10; t += kFrame) {
      // What the screen shows just before each collecting click.
      for (const auto& [at, path] :
           {std::pair{1.5, std::string("MenuCanvas/DailyBonus/Box/Day1/Amount")},
            std::pair{3.0, std::string("MenuCanvas/FreeCashPopUp(Clone)/MainPanel/CollectBtn")},
            std::pair{6.0, std::string("MenuCanvas/DailyBonus/Box/Day2/Amount")}}) {
        // True in one frame for each time, the last one before the click: t is still below `at`
        // and the next t is not. Reading later would be too late, as collecting may change the
        // text.
        if (t < at && t + kFrame >= at) {
          int amount = amountIn(text(path));
          EXPECT_GT(amount, 0) << path << " shows \"" << text(path) << "\"";
          // A text that is not shown adds -1, which also spoils the sum checked at the end.
          shownSum += amount;
        }
      }
      running = script->runDue(t, nullptr);
      host.runtime().frame(kFrame);
      // Until the clock line runs, the game must stay on its first day, so the day change below
      // comes from that line.
      if (t < 5.0) {
        EXPECT_EQ(Clock::current().now().day(), 2);
      }
    }
    EXPECT_FALSE(running) << "the script ran to its quit";
    EXPECT_EQ(shownSum, 50 + 100 + 75) << "day 1, the timed reward and day 2 of the menu's data";
    EXPECT_EQ(Clock::current().now().day(), 3) << "the clock line moved the game a day on";
    EXPECT_EQ(Prefs::current().getInt(PrefKeys::currentGiftCollected), 2);
    // The sum read from the screens has to match both the total on display and the saved total.
    EXPECT_EQ(text("MenuCanvas/TotalCashBox/TotalCash"), std::to_string(shownSum));
    EXPECT_EQ(Prefs::current().getInt(PrefKeys::totalCash), shownSum);
  }
  {
    // The saved store read back by a new start.
    SoundController::objCreated = false;
    // An hour after the time of the second collection, so the new start has no daily bonus due and
    // the counter stays at 2.
    options.now = DateTime::parse("2026-03-03 10:00:00");
    GameHost host(options);
    ASSERT_TRUE(host.start());
    EXPECT_GT(Prefs::current().getInt(PrefKeys::totalCash), 0);
    EXPECT_EQ(Prefs::current().getInt(PrefKeys::currentGiftCollected), 2);
  }
  SoundController::objCreated = false;
  std::filesystem::remove_all(dir);
}

TEST(EconomyScript, ClockLinesAndTheNowFlagTakeOnlyWellFormedTimes) {
  struct Case {
    const char* line;
    bool ok;
  };
  // A step needs a sign, a whole number and one of the units s, m, h or d, and nothing may follow
  // it. The long number has the right form but is refused for its size.
  for (const Case& c :
       {Case{"1 clock +30m", true}, Case{"1 clock +1d", true}, Case{"1 clock -2h", true},
        Case{"1 clock +45s", true}, Case{"1 clock 30m", false}, Case{"1 clock +30", false},
        Case{"1 clock +3x", false}, Case{"1 clock +", false}, Case{"1 clock +1.5h", false},
        Case{"1 clock +99999999999d", false}, Case{"1 clock", false},
        Case{"1 clock +1d +1d", false}}) {
    std::string error;
    EXPECT_EQ(ScriptRunner::parse(std::string(c.line) + "\n", "s", error).has_value(), c.ok)
        << c.line << ": " << error;
  }
  struct Flag {
    const char* value;
    bool ok;
  };
  for (const Flag& f : {Flag{"2026-03-02 09:00:00", true}, Flag{"2026-02-30 09:00:00", false},
                        Flag{"2026-03-02 9:00:00", false}, Flag{"2026-03-02", false},
                        Flag{"2026-03-02 09:00:00.5", false}}) {
    AppOptions options;
    // argv wants writable characters, so the literal is copied into a string that lives as long as
    // the call.
    std::string arg = f.value;
    char name[] = "apetruck";
    char flag[] = "--now";
    char* argv[] = {name, flag, arg.data()};
    // An empty result means that the program should go on; a value is the code to exit with.
    std::optional<int> exit = parseAppOptions(3, argv, options);
    EXPECT_EQ(!exit.has_value(), f.ok) << f.value;
    if (f.ok) {
      ASSERT_TRUE(options.now);
      EXPECT_EQ(*options.now, DateTime(2026, 3, 2, 9, 0, 0));
    }
  }
}

TEST(EconomyScript, TheAmountsFileIsCheckedBeforeItIsUsed) {
  EconomySettings shipped;
  // The result is true on an error, so EXPECT_FALSE stands for a successful load.
  EXPECT_FALSE(loadEconomySettings(Content::file("economy.json"), shipped));
  EXPECT_EQ(shipped.dailyRewards.size(), 7u);
  // The .json ending keeps this file's name apart from the data folder of the script test.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("apetruck-economy-" + std::to_string(::getpid()) + ".json");
  // The bad files cover a wrong list length, a negative amount, a level out of range, an empty
  // list, a zero time, text in place of a number, and a list where an object belongs.
  for (const char* bad : {R"({"dailyRewards": [1, 2]})", R"({"dailyRewards": [1,2,3,4,5,6,-7]})",
                          R"({"luckyLevels": [3, 11]})", R"({"luckyLevels": []})",
                          R"({"timerSeconds": 0})", R"({"videoReward": "100"})", "[1]"}) {
    std::ofstream(file) << bad;
    // New settings for each file, so the comparison below starts from the defaults.
    EconomySettings s;
    EXPECT_TRUE(loadEconomySettings(file, s)) << bad;
    // The list ending in -7 starts with six good amounts, and not even those may be taken over.
    EXPECT_EQ(s.dailyRewards, EconomySettings().dailyRewards) << "a bad file changes nothing";
  }
  // Only two keys are given, to show that a file changes the settings it names and leaves the
  // others alone.
  std::ofstream(file) << R"({"luckyLevels": [2, 5], "timerSeconds": 60})";
  EconomySettings s;
  EXPECT_FALSE(loadEconomySettings(file, s));
  EXPECT_EQ(s.luckyLevels, (std::vector<int>{2, 5}));
  EXPECT_EQ(s.timerSeconds, 60.0f);
  EXPECT_EQ(s.timerReward, 100) << "a missing key keeps its default";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace ape::test
