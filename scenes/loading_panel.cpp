// The loading panel between the garage and the level: the title, the level's number and a
// bar that fills before the level loads (Continue for a player who waits on it).
#include "menu/vehicle_selection.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"
#include "shell/loading.h"

namespace ape {

// Needs m.canvas, and m.scene.vehicleSelection as well, because the last line writes through it
// without a check; buildMainMenuScene therefore calls this after the garage is built.
void buildLoadingPanel(MainMenuParts& m) {
  const Theme& theme = Theme::current();
  GameObject* panel = kit::hidden("LoadingPanel", m.canvas);
  panel->addComponent<RectTransform>().stretch();
  theme.applyPanel(panel->addComponent<Image>(), "loading");
  auto& loading = panel->addComponent<Loading>();
  kit::heading(panel, m.texts.title, -200, "loadingTitle");
  loading.levelNo = &kit::caption(panel, "LevelNo", {800, 100}, {0.5f, 0.5f}, {0, 60}, "level # 1",
                                  "loadingLevel");
  GameObject* barPanel =
      kit::panel("ProgressBarPanel", panel, {1100, 60}, {0.5f, 0.5f}, {0, -80}, "barBack");
  GameObject* fill = kit::uiElement("ProgressBar", barPanel, {1100, 60}, {0.5f, 0.5f}, {0, 0},
                                    theme.color("gold"));
  // The fill has the same 1100 by 60 size and centre as its back plate and borrows the plate's
  // corner radius, so a full bar covers the plate exactly. Horizontal filling reveals the bar by a
  // fraction of its width, and 0 keeps it empty until Loading changes it.
  Image* bar = fill->getComponent<Image>();
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->cornerRadius = theme.panel("barBack").cornerRadius;
  bar->setFillAmount(0.0f);
  loading.ProgressBarSlider = bar;
  loading.ProgressBarPanel = barPanel;
  kit::caption(panel, "Caption", {800, 80}, {0.5f, 0.5f}, {0, -180}, "Loading...",
               "loadingCaption");
  GameObject* cont = kit::button(
      "Continue", panel, {360, 110}, {1, 0}, {-240, 110 + kit::bannerLift()}, "Continue",
      kit::call(&loading, [](Loading& l) { l.ContinueBtnClicked(); }), "action");
  kit::buttonIcon(cont, "play");
  // Nothing here shows Continue again; Loading receives the button through continueBtn.
  cont->setActive(false);
  loading.continueBtn = cont;
  m.scene.loading = &loading;
  m.scene.loadingPanel = panel;
  // The garage gets the same panel object, so hiding or showing it through either reference
  // affects both.
  m.scene.vehicleSelection->loadingPanel = panel;
}

}  // namespace ape
