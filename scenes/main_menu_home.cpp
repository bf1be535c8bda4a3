// The main menu's home screen: the cash and score counters, the title, the mission modes and
// the bottom bar.
#include <functional>
#include <string>
#include <vector>

#include "menu/policy_ui.h"
#include "menu/ui_controller.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"

namespace ape {
namespace {

using kit::call;

// A box with its icon and caption on the left and the value on the right ("Cash  1200").
Text& counter(GameObject* canvas, const std::string& name, const std::string& caption,
              const char* icon, float x) {
  // Measured from the left of the 440 wide box, the icon spans 10 to 80, the caption 85 to 215 and
  // the value 220 to 430. A wider caption or value therefore has to take its room from its
  // neighbour.
  GameObject* box = kit::panel(name + "Box", canvas, {440, 90}, {1, 1}, {x, -70}, "menuBox");
  kit::iconTile(name + "Icon", box, icon, {70, 70}, {0, 0.5f}, {45, 0}, "tile", "gold");
  kit::caption(box, name + "Caption", {130, 90}, {0, 0.5f}, {150, 0}, caption, "counterCaption");
  return kit::caption(box, name, {210, 90}, {1, 0.5f}, {-115, 0}, "0", "counterValue");
}

}  // namespace

// The boxes hang on the canvas and not on the home screen, so hiding home leaves them visible.
// From the right edge they span 490 to 930 and 30 to 470, which leaves a gap of 20 between them.
void buildMenuCounters(MainMenuParts& m) {
  m.scene.menu->totalCash = &counter(m.canvas, "TotalCash", "Cash", "cash", -710);
  m.scene.menu->totalScore = &counter(m.canvas, "TotalScore", "Score", "score", -250);
}

// Creates m.home, which buildBottomBar uses as a parent, so this has to run first. Note that
// m.scene.modePanel is this whole home screen, not the smaller box called "ModePanel".
void buildModePanel(MainMenuParts& m) {
  UIController* menu = m.scene.menu;
  GameObject* home = GameObject::create("Home", m.canvas);
  home->addComponent<RectTransform>().stretch();
  m.home = home;
  kit::caption(home, "Title", {700, 140}, {0, 1}, {380, -80}, m.texts.title, "menuTitle");
  GameObject* panel = kit::panel("ModePanel", home, {720, 620}, {1, 0.5f},
                                 {-420, kit::bannerLift() * 0.5f + 5}, "menuBox");
  kit::heading(panel, m.texts.modeTitle, -80, "modeHeading");
  // The button handlers outlive this call, so they hold a Ref that is tested on each press instead
  // of a bare pointer.
  Ref<GameObject> self(home);
  // Modes count from 1 for the controller, while the texts are indexed from 0. The buttons sit at
  // -270, -410 and -550; at 116 high they leave gaps of 24, and the last one ends 12 above the
  // bottom of the 620 high panel.
  for (int mode = 1; mode <= 3; ++mode) {
    // The mode is chosen, then the scene's wiring hides this panel under level selection.
    kit::button("Mode" + std::to_string(mode), panel, {560, 116}, {0.5f, 1},
                {0, -130.0f - 140.0f * static_cast<float>(mode)},
                m.texts.modes[static_cast<std::size_t>(mode - 1)],
                call(menu,
                     [mode, self](UIController& c) {
                       c.PressedMissionMode(mode);
                       if (self) self->setActive(false);
                     }),
                "action", "modeButton");
  }
  m.scene.modePanel = home;
}

// Runs after buildModePanel, which supplies m.home, and after the quit panel is made:
// menu->quitPanel is read once here, and a panel set later would not be seen by the Exit handler.
void buildBottomBar(MainMenuParts& m) {
  UIController* menu = m.scene.menu;
  PolicyUI& policy = GameObject::create("Policy", m.canvas)->addComponent<PolicyUI>();
  policy.privacyPolicyUrl = m.texts.privacyPolicy;
  // Settings opens the options panel (music, sound, steering), built with the economy's
  // panels after this bar, so it is looked up when pressed.
  Ref<GameObject> canvasRef(m.canvas), quitPanel(menu->quitPanel.get());
  // The name is used twice, as the button object's name and as its visible label, so rewording a
  // label also renames the object.
  struct Entry {
    const char* name;
    const char* icon;
    std::function<void()> action;
  };
  std::vector<Entry> entries = {
      {"Settings", "settings",
       call(menu,
            [canvasRef](UIController& c) {
              c.SettingBtnClicked();
              if (!canvasRef) return;
              if (Transform* options = canvasRef->transform().find("OptionsPanel"))
                options->gameObject().setActive(true);
            })},
      {"Store", "store", call(menu, [](UIController& c) { c.StoreBtnClicked(); })},
      {"Rate Us", "star", call(menu, [](UIController& c) { c.Rateus(); })},
      {"More Games", "play", call(menu, [](UIController& c) { c.MoreGameBtnClicked(); })},
      {"Privacy", "lock", call(&policy, [](PolicyUI& p) { p.PrivacyPolicyBtn(); })},
      {"Exit", "close",
       call(menu,
            [quitPanel](UIController& c) {
              c.ExitBtnClicked();
              if (quitPanel) quitPanel->setActive(true);
            })},
  };
  // Being a child of home, the bar disappears with it when a mode is chosen. Its clear colour
  // makes it a mere holder for the buttons.
  GameObject* bar = kit::uiElement("BottomBar", m.home, {1640, 110}, {0, 0},
                                   {850, 75 + kit::bannerLift()}, Color::clear());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Buttons are 250 wide and 272 apart, leaving gaps of 22. The six centres run from 135 to
    // 1495, so the last button ends at 1620 inside the 1640 wide bar; a seventh entry would need a
    // wider bar or tighter spacing.
    GameObject* b = kit::button(entries[i].name, bar, {250, 100}, {0, 0.5f},
                                {135.0f + 272.0f * static_cast<float>(i), 0}, entries[i].name,
                                entries[i].action, "menuBox", "barButton");
    kit::buttonIcon(b, entries[i].icon, "gold", kit::IconPlace::Above);
  }
}

}  // namespace ape
