/*
 * Builds the crash panel and wires its two buttons to the CrashPopUP component on it, which also
 * gets the body text as its msg.
 */
#include "scenes/crash_pop_up_panel.h"

#include "mission/crash_pop_up.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"

namespace ape {

GameObject* buildCrashPopUpPanel(GameObject* canvas) {
  kit::TextPanel crash =
      kit::styledPanel("CrashPopUp", canvas, {900, 520}, {0.5f, 0.5f}, {0, -110}, "crashPopUp",
                       "SECOND CHANCE", "Watch a video to continue");
  // The question sits halfway between the title and the buttons.
  crash.body->transform().parent()->setLocalPosition({0, 35, 0});
  // Hidden before the component is added; the caller gets the panel back still inactive.
  crash.panel->setActive(false);
  auto& popUp = crash.panel->addComponent<CrashPopUP>();
  popUp.msg = crash.body;
  GameObject* go =
      kit::button("ContinueBtn", crash.panel, {300, 100}, {0.5f, 0}, {170, 80}, "CONTINUE",
                  kit::call(&popUp, [](CrashPopUP& p) { p.WatchVideoToContinue(); }), "next");
  kit::buttonIcon(go, "play");
  // Offsets of 170 and -170 with a width of 300 leave 40 units between the buttons.
  kit::button("BackBtn", crash.panel, {300, 100}, {0.5f, 0}, {-170, 80}, "GIVE UP",
              kit::call(&popUp, [](CrashPopUP& p) { p.BackBtn(); }), "endButton");
  return crash.panel;
}

}  // namespace ape
