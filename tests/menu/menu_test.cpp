// The main menu controller and the menu dialogs: per-visit resets, the store pop-up kept
// single, the yes/no dialog's handlers, external pages, the rate-us prompt and the quit
// panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/integration_manager.h"
#include "menu/level_selection.h"
#include "menu/main_menu_pop_up.h"
#include "menu/policy_ui.h"
#include "menu/quit_ui_controller.h"
#include "menu/rate_us_popup.h"
#include "menu/store.h"
#include "menu/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "tests/support/fake_ad_networks.h"
#include "tests/support/test_world.h"

namespace ape::test {
namespace {

// Tests build small object trees, step frames so the components can start, and then call the
// public handlers directly or let time pass. Results are read from the objects' active flags and
// texts, from the integer store behind world.prefs(), and from the addresses in opened. The
// mission mode and level selections are statics that outlive a test, so the destructor puts both
// back to 1. The ad facade is absent until a test calls adFacade(), which lets one test check a
// button with and without it.
struct MenuTest : ::testing::Test {
  TestWorld world;
  FakeAdNetworks fakes;
  std::vector<std::string> opened;

  MenuTest() {
    fakes.install(world.runtime());
    // Records the address in place of a real launch; returning true reports success to the caller.
    Device::setUrlLauncher([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~MenuTest() override {
    UIController::SelectedMissionMode = 1;
    UIController::SelectedLevel = 1;
  }

  // Runs as a separate build so that a test can first act without the facade. Callers step a frame
  // afterwards, before they rely on it.
  void adFacade() {
    world.build([] {
      GameObject* o = GameObject::create("AdsManager");
      o->addComponent<IntegrationManager>();
    });
  }
};

struct MenuScene {
  UIController* menu = nullptr;
  Text* cash = nullptr;
  Text* score = nullptr;
  GameObject* levels = nullptr;
  GameObject* storeTemplate = nullptr;
};

// Has to run inside a world build or a scene builder. The returned pointers are raw and last only
// as long as that scene's objects, so each load needs a fresh call.
MenuScene buildMenu() {
  MenuScene s;
  GameObject* root = GameObject::create("Menu");
  s.menu = &root->addComponent<UIController>();
  s.cash = &GameObject::create("Cash", root)->addComponent<Text>();
  s.score = &GameObject::create("Score", root)->addComponent<Text>();
  s.levels = GameObject::create("LevelSelection", root);
  s.levels->addComponent<LevelSelection>();
  s.levels->setActive(false);
  s.storeTemplate = GameObject::create("StoreTemplate", root);
  s.storeTemplate->addComponent<Store>();
  s.storeTemplate->setActive(false);
  s.menu->totalCash = s.cash;
  s.menu->totalScore = s.score;
  s.menu->levelSelectionUi = s.levels;
  s.menu->storeUI = s.storeTemplate;
  return s;
}

TEST_F(MenuTest, EveryVisitReadsTheStoreAfreshAndResetsThePerVisitKeys) {
  MenuScene s;
  // The builder assigns to the captured s, so after the second load the checks below read the new
  // menu and not the destroyed one.
  Scenes::add("MainMenu", [&] { s = buildMenu(); });
  world.runtime().loadNow("MainMenu");
  world.frame();
  EXPECT_EQ(s.cash->text, "0");
  EXPECT_EQ(s.score->text, "0");
  // The fallback of -1 separates a stored 0 from a key that was never written.
  EXPECT_EQ(world.prefs().getInt("VideoPlayCounter", -1), 0);

  s.menu->PressedMissionMode(2);
  EXPECT_TRUE(s.levels->activeSelf());
  EXPECT_EQ(world.prefs().getInt("MissionMode_2", -1), 1) << "level selection switched to mode 2";
  UIController::SelectedLevel = 7;

  // The store changes behind the running menu. The two per-visit keys are set to 1 so that a reset
  // to 0 can be seen, and the negative score shows that the label does not clamp.
  world.prefs().setInt("TotalCash", 350);
  world.prefs().setInt("TotalScore", -20);
  world.prefs().setInt("VideoPlayCounter", 1);
  world.prefs().setInt("isPlayerDieOnce", 1);
  // Unlike loadNow above, this request is followed by two frames, leaving room for the scene to be
  // swapped and the new components to start.
  Scenes::load("MainMenu");
  world.frame();
  world.frame();
  EXPECT_EQ(s.cash->text, "350");
  EXPECT_EQ(s.score->text, "-20");
  EXPECT_EQ(world.prefs().getInt("VideoPlayCounter", -1), 0);
  EXPECT_EQ(world.prefs().getInt("isPlayerDieOnce", -1), 0);
  // Mode 2 and level 7 are held in statics, so they must come through the same visit that clears
  // the two keys.
  EXPECT_EQ(UIController::SelectedMissionMode, 2);
  EXPECT_EQ(UIController::SelectedLevel, 7);
}

TEST_F(MenuTest, TheStoreButtonOpensOnePopUpAtATimeAndOnlyWithTheAdFacade) {
  MenuScene s;
  world.build([&] { s = buildMenu(); });
  world.frame();
  s.menu->StoreBtnClicked();
  EXPECT_FALSE(s.menu->PopUpObj) << "without the ad facade the button only clicks";
  adFacade();
  world.frame();
  // Both presses fall in the same frame, before the first copy has had a frame of its own.
  s.menu->StoreBtnClicked();
  s.menu->StoreBtnClicked();
  world.frame();
  // Counts through the whole runtime and not through PopUpObj: a leaked first copy would give 2
  // here even if PopUpObj looked right.
  int copies = 0;
  for (GameObject* o : world.runtime().objects()) {
    if (o->getComponent<Store>() != nullptr && o != s.storeTemplate) ++copies;
  }
  EXPECT_EQ(copies, 1);
  ASSERT_TRUE(s.menu->PopUpObj);
  // The template is inactive, so a copy has to be switched on before the player can see it.
  EXPECT_TRUE(s.menu->PopUpObj->activeSelf());
}

// The component sits on the root and the visible parts on a child panel, so hiding the panel
// leaves the component active and reachable through instance.
struct Dialog {
  MainMenuPopUp* popUp = nullptr;
  Button *yes = nullptr, *no = nullptr;
  Text *heading = nullptr, *instruction = nullptr;
  GameObject* panel = nullptr;

  void build() {
    GameObject* o = GameObject::create("MainMenuPopUp");
    popUp = &o->addComponent<MainMenuPopUp>();
    panel = GameObject::create("Dialog", o);
    heading = &GameObject::create("Heading", panel)->addComponent<Text>();
    instruction = &GameObject::create("Instruction", panel)->addComponent<Text>();
    GameObject* y = GameObject::create("Yes", panel);
    yes = &y->addComponent<Button>();
    GameObject::create("Label", y)->addComponent<Text>();
    GameObject* n = GameObject::create("No", panel);
    no = &n->addComponent<Button>();
    GameObject::create("Label", n)->addComponent<Text>();
    popUp->headingText = heading;
    popUp->instructionText = instruction;
    popUp->positiveButton = yes;
    popUp->negativeButton = no;
    popUp->Dialog = panel;
  }
};

TEST_F(MenuTest, CannedDialogsRunTheirActionOnYesAndHideOnNo) {
  Dialog d;
  world.build([&] { d.build(); });
  d.popUp->moreGamesUrl = "https://example.org/games";
  world.frame();
  // The panel is built active, so finding it hidden shows that the component closes it at start.
  EXPECT_FALSE(d.panel->activeSelf());
  EXPECT_EQ(MainMenuPopUp::instance.get(), d.popUp);

  int exits = 0;
  d.popUp->Exit([&] { ++exits; });
  EXPECT_TRUE(d.panel->activeSelf());
  EXPECT_EQ(d.heading->text, "Exit");
  EXPECT_EQ(d.instruction->text, " Sure! you want to quit ?");
  // Opening a dialog renames its object, so a lookup by the name it was created with would no
  // longer find it.
  EXPECT_EQ(d.popUp->gameObject().name(), "Exit");
  EXPECT_EQ(d.yes->gameObject().getComponentInChildren<Text>()->text, "Yes");
  EXPECT_EQ(d.no->gameObject().getComponentInChildren<Text>()->text, "No");
  d.yes->press();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(d.panel->activeSelf()) << "a given action leaves the dialog up";
  d.no->press();
  EXPECT_FALSE(d.panel->activeSelf());

  // Opening another dialog must replace the yes handler. If handlers piled up, this press would
  // also run the exit action and exits would be 2.
  d.popUp->MoreGames();
  d.yes->press();
  EXPECT_EQ(exits, 1) << "the earlier dialog's action is gone";
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/games"});

  // A second dialog in the scene removes itself.
  Dialog second;
  world.build([&] { second.build(); });
  world.frame();
  world.frame();
  // Only instance is read here, because the pointers in second may already refer to destroyed
  // objects.
  EXPECT_EQ(MainMenuPopUp::instance.get(), d.popUp);
}

TEST_F(MenuTest, PrivacyPolicyOpensItsSettingAndAnEmptyAddressOpensNothing) {
  Dialog d;
  PolicyUI* policy = nullptr;
  world.build([&] {
    d.build();
    policy = &GameObject::create("Policy")->addComponent<PolicyUI>();
  });
  world.frame();
  // The two routes word their question differently, so the instruction text tells which of them
  // filled the shared dialog.
  d.popUp->PrivcyPolicy();
  EXPECT_EQ(d.instruction->text, "Do you want to review our Privcy Policy ?");
  d.yes->press();
  EXPECT_TRUE(opened.empty()) << "no address set: nothing opens";

  policy->privacyPolicyUrl = "https://example.org/privacy";
  policy->PrivacyPolicyBtn();
  EXPECT_EQ(d.instruction->text, "Do you want to review our Privacy Policy ?");
  d.yes->press();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});

  // opened still holds the https address from the step before, so a size of 1 means this one added
  // nothing.
  policy->privacyPolicyUrl = "file:///etc/passwd";
  policy->PrivacyPolicyBtn();
  d.yes->press();
  EXPECT_EQ(opened.size(), 1u) << "only http and https addresses open";
}

// Separate panels let a test tell the two triggers apart: popUp answers to the CheckRateUS count,
// popUpDefault to the timer after launch.
struct RatePrompt {
  RateUS_Popup* prompt = nullptr;
  GameObject *counted = nullptr, *launch = nullptr;
  void build() {
    GameObject* o = GameObject::create("RateUs");
    prompt = &o->addComponent<RateUS_Popup>();
    counted = GameObject::create("PopUp", o);
    launch = GameObject::create("PopUpDefault", o);
    counted->setActive(false);
    launch->setActive(false);
    prompt->popUp = counted;
    prompt->popUpDefault = launch;
    prompt->appDetailsAddress = "https://store.example/details?id=";
  }
};

// Each RatePrompt stands for one launch, and the shared store carries isPlayedOnce between them.
// The first object must be destroyed before the second is built, because the prompt keeps itself
// single and would drop the newcomer.
TEST_F(MenuTest, RatePromptShowsFromTheSecondLaunchUntilRated) {
  {
    RatePrompt r;
    world.build([&] { r.build(); });
    world.seconds(1.1f);
    EXPECT_FALSE(r.launch->activeSelf()) << "first launch: nothing";
    EXPECT_EQ(world.prefs().getInt("isPlayedOnce"), 1);
    destroy(&r.prompt->gameObject());
    world.frame();
  }
  RatePrompt r;
  world.build([&] { r.build(); });
  // 0.9 s and then 0.2 s more put the checks on either side of the 1 s delay.
  world.seconds(0.9f);
  EXPECT_FALSE(r.launch->activeSelf());
  world.seconds(0.2f);
  EXPECT_TRUE(r.launch->activeSelf()) << "second launch: 1 s after creation";

  // Calls 1 to 3 only count; call 4 shows the panel and puts rateUScount back to 0.
  for (int i = 1; i <= 4; ++i) {
    r.prompt->CheckRateUS();
    EXPECT_EQ(r.counted->activeSelf(), i == 4) << i;
  }
  EXPECT_EQ(r.prompt->rateUScount, 0);

  r.prompt->btnRateClick();
  EXPECT_FALSE(r.counted->activeSelf());
  EXPECT_FALSE(r.launch->activeSelf());
  EXPECT_EQ(world.prefs().getInt("isRated"), 0) << "without the ad facade the rating is not kept";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://store.example/details?id=" + Device::appIdentifier());

  adFacade();
  world.frame();
  r.prompt->btnRateClick();
  EXPECT_EQ(world.prefs().getInt("isRated"), 1);
  // Eight calls are two full rounds of four, enough to bring the panel up twice if isRated were
  // ignored.
  for (int i = 0; i < 8; ++i)
    r.prompt->CheckRateUS();
  EXPECT_FALSE(r.counted->activeSelf());
}

TEST_F(MenuTest, LaunchPromptWaitsWhileTheCalendarShows) {
  // Marks this as a later launch. On a first launch the prompt stays away anyway, and the check
  // under the calendar would prove nothing.
  world.prefs().setInt("isPlayedOnce", 1);
  RatePrompt r;
  GameObject* calendar = nullptr;
  world.build([&] {
    r.build();
    calendar = GameObject::create("DailyBonus");
    r.prompt->waitWhileShown.emplace_back(calendar);
  });
  world.seconds(3.0f);
  EXPECT_FALSE(r.launch->activeSelf()) << "never over the open calendar";
  calendar->setActive(false);
  // 0.6 s is shorter than the 1 s launch delay, so the prompt has to keep checking while it waits;
  // starting the full delay again would fail here.
  world.seconds(0.6f);
  EXPECT_TRUE(r.launch->activeSelf()) << "once the calendar is closed";
}

TEST_F(MenuTest, RatePromptIsOneForTheRunAndSurvivesSceneLoads) {
  RatePrompt first, second;
  Scenes::add("MainMenu", [&] { second.build(); });
  world.build([&] { first.build(); });
  world.frame();
  // The load builds the second prompt while the first, made outside this scene, must outlive the
  // change.
  world.runtime().loadNow("MainMenu");
  world.frame();
  ASSERT_TRUE(RateUS_Popup::instance);
  EXPECT_EQ(RateUS_Popup::instance.get(), first.prompt);
  int prompts = 0;
  for (GameObject* o : world.runtime().objects())
    prompts += o->getComponent<RateUS_Popup>() != nullptr ? 1 : 0;
  EXPECT_EQ(prompts, 1);
}

TEST_F(MenuTest, QuitPanelQuitsOnYesAndStaysOnNo) {
  QuitUIController* quit = nullptr;
  world.build([&] { quit = &GameObject::create("Quit")->addComponent<QuitUIController>(); });
  world.frame();
  // No is tried before any quit has been requested, so the flag would show a request made by this
  // handler.
  quit->NoPressed();
  EXPECT_FALSE(Device::quitRequested());
  EXPECT_TRUE(quit->gameObject().activeSelf());
  quit->YesPressed();
  EXPECT_TRUE(Device::quitRequested());
}

}  // namespace
}  // namespace ape::test
