// The menu's yes/no question (MainMenuPopUp): a heading, the question, Yes and No, over a
// shade; the pages it may open (privacy policy, publisher, store) come from menu.json.
#include "menu/main_menu_pop_up.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"

namespace ape {

void buildMenuDialog(MainMenuParts& m) {
  GameObject* holder = GameObject::create("MainMenuPopUp", m.canvas);
  holder->addComponent<RectTransform>().stretch();
  auto& dialog = holder->addComponent<MainMenuPopUp>();
  GameObject* panel = kit::panel("Dialog", holder, {0, 0}, {0, 0}, {0, 0}, "shade");
  panel->getComponent<RectTransform>()->stretch();
  panel->setActive(false);  // hidden until a dialog is asked for, also on the first frame
  kit::TextPanel box =
      kit::styledPanel("Box", panel, {1000, 520}, {0.5f, 0.5f}, {0, 0}, "popUp", "", "");
  // The question sits halfway between the title and the buttons.
  box.body->transform().parent()->setLocalPosition({0, 35, 0});
  dialog.headingText = box.title;
  dialog.instructionText = box.body;
  // The question sets its own handlers each time it is asked.
  dialog.positiveButton =
      kit::button(
          "Yes", box.panel, {260, 100}, {0.5f, 0}, {-170, 80}, "Yes", [] {}, "action")
          ->getComponent<Button>();
  dialog.negativeButton =
      kit::button(
          "No", box.panel, {260, 100}, {0.5f, 0}, {170, 80}, "No", [] {}, "quiet")
          ->getComponent<Button>();
  dialog.positiveButton->onClick.removeAllListeners();
  dialog.negativeButton->onClick.removeAllListeners();
  dialog.Dialog = panel;
  dialog.privacyPolicyUrl = m.texts.privacyPolicy;
  dialog.moreGamesUrl = m.texts.publisherPage;
  dialog.appStoreUrl =
      m.texts.appDetails.empty() ? "" : m.texts.appDetails + Device::appIdentifier();
  m.scene.dialog = &dialog;
}

}  // namespace ape
