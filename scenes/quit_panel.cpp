// The quit confirmation: "Do you want to quit the game?" with Yes and No.
#include "menu/quit_ui_controller.h"
#include "menu/ui_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {

void buildQuitPanel(MainMenuParts& m) {
  GameObject* quit = kit::hidden("QuitPanel", m.canvas);
  quit->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(quit->addComponent<Image>(), "shade");
  auto& quitter = quit->addComponent<QuitUIController>();
  kit::TextPanel box = kit::styledPanel("Box", quit, {900, 460}, {0.5f, 0.5f}, {0, 0}, "popUp",
                                        "Exit", "Do you want to quit the game?");
  // The question sits halfway between the title and the buttons.
  box.body->transform().parent()->setLocalPosition({0, 35, 0});
  kit::button("Yes", box.panel, {240, 100}, {0.5f, 0}, {-150, 80}, "Yes",
              kit::call(&quitter, [](QuitUIController& q) { q.YesPressed(); }), "action");
  m.scene.menu->quitPanel = quit;
  Ref<GameObject> self(quit);
  kit::button("No", box.panel, {240, 100}, {0.5f, 0}, {150, 80}, "No",
              kit::call(&quitter,
                        [self](QuitUIController& q) {
                          q.NoPressed();
                          if (self) self->setActive(false);
                        }),
              "quiet");
}

}  // namespace ape
