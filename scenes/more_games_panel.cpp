// More Games: the publisher's other games, with Visit (which asks first) and Close.
#include "menu/main_menu_pop_up.h"
#include "menu/ui_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {

// Builds the panel inactive and hands it to the menu controller's moreGames at the end, so
// m.scene.menu must be set before this runs. The click handlers only call the dialog and the menu
// controller and don't touch the panel, so hiding it is left to what they call.
void buildMoreGamesPanel(MainMenuParts& m) {
  GameObject* more = kit::hidden("MoreGames", m.canvas);
  more->addComponent<RectTransform>(Vec2{1000, 520});
  Theme::current().applyPanel(more->addComponent<Image>(), "popUp");
  kit::heading(more, "More Games", -60, "popUpHeading");
  kit::caption(more, "Body", {900, 200}, {0.5f, 0.5f}, {0, 20}, m.texts.moreGamesText, "popUpBody");
  kit::buttonIcon(
      kit::button("Visit", more, {300, 100}, {0.5f, 0}, {-170, 80}, "Visit",
                  kit::call(m.scene.dialog, [](MainMenuPopUp& d) { d.MoreGames(); }), "action"),
      "play");
  // Both buttons are 300 wide and centred 340 apart, which leaves a gap of 40.
  kit::buttonIcon(
      kit::button("Close", more, {300, 100}, {0.5f, 0}, {170, 80}, "Close",
                  kit::call(m.scene.menu, [](UIController& c) { c.closemoregames(); }), "quiet"),
      "close");
  m.scene.menu->moreGames = more;
}

}  // namespace ape
