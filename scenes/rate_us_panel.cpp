// The rate prompt: "Rate Us" with Rate and Later, in two copies (the one shown at a menu start
// and the one a counted request shows), on a canvas of its own that outlives the menu scene.
#include <string>

#include "menu/rate_us_popup.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

GameObject* prompt(GameObject* root, const std::string& name, RateUS_Popup& rate) {
  GameObject* p = kit::hidden(name, root);
  p->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(p->addComponent<Image>(), "shade");
  kit::TextPanel box = kit::styledPanel("Box", p, {900, 460}, {0.5f, 0.5f}, {0, 0}, "popUp",
                                        "Rate Us", "Enjoying the game? Rate it on the store.");
  // The question sits halfway between the title and the buttons.
  box.body->transform().parent()->setLocalPosition({0, 35, 0});
  kit::buttonIcon(
      kit::button("Rate", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Rate",
                  kit::call(&rate, [](RateUS_Popup& r) { r.btnRateClick(); }), "action"),
      "star");
  kit::button("Later", box.panel, {240, 100}, {0.5f, 0}, {150, 80}, "Later",
              kit::call(&rate, [](RateUS_Popup& r) { r.btnNoClick(); }), "quiet");
  return p;
}

}  // namespace

RateUS_Popup& buildRateUsPanel(const MenuTexts& texts) {
  GameObject* root = GameObject::create("RateUsPopup");
  root->addComponent<Canvas>().sortingOrder = 5;
  auto& rate = root->addComponent<RateUS_Popup>();
  rate.appDetailsAddress = texts.appDetails;
  rate.popUpDefault = prompt(root, "PopUpDefault", rate);
  rate.popUp = prompt(root, "PopUp", rate);
  return rate;
}

}  // namespace ape
