/*
 * Builds the in-level pause panel, the steering hint and the two HUD buttons that lead to them.
 * Pause buttons call the panel's own BaseUI, while the hint and the HUD buttons call the
 * UIManager. The hint made here is a hidden template that the manager clones, so its click
 * handlers must reach the copy on screen instead of holding pointers to the template's components.
 */
#include "scenes/pause_panel.h"

#include <tuple>

#include "mission/base_ui.h"
#include "mission/ui_manager.h"
#include "scenes/end_panel.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"
#include "vehicle/vehicle_settings.h"

namespace ape {
namespace {

using kit::call;

// endPanel makes both the panel and its BaseUI, and every button here is bound to that BaseUI. The
// three bottom buttons are 260 wide and 300 apart, so 40 units lie between neighbours.
GameObject* pausePanel(GameObject* canvas) {
  auto [panel, pause] = endPanel<BaseUI>(canvas, "Pause", "pause", "PAUSED");
  kit::buttonIcon(kit::button("ResumeBtn", panel, {260, 100}, {0.5f, 0}, {300, 90}, "RESUME",
                              call(pause, [](BaseUI& p) { p.Resume(); }), "next"),
                  "play");
  kit::button("ReplayBtn", panel, {260, 100}, {0.5f, 0}, {0, 90}, "REPLAY",
              call(pause, [](BaseUI& p) { p.Replay(); }), "endButton");
  kit::button("HomeBtn", panel, {260, 100}, {0.5f, 0}, {-300, 90}, "HOME",
              call(pause, [](BaseUI& p) { p.Home(); }), "endButton");
  kit::button("ControlsBtn", panel, {300, 90}, {0.5f, 0.5f}, {0, 40}, "CONTROLS",
              call(pause, [](BaseUI& p) { p.VehicleSettingsClicked(); }), "quiet", "button40");
  return panel;
}

// The control-scheme hint, cloned by the UI manager on the first level ever and by the
// CONTROLS button; its text follows the steering scheme.
GameObject* controlsHint(GameObject* canvas, UIManager& ui) {
  kit::TextPanel controls = kit::styledPanel("ControlsPopUp", canvas, {1000, 480}, {0.5f, 0.5f},
                                             {0, 0}, "controls", "CONTROLS", "");
  // The manager gets the body text and both wordings; the body itself starts empty, and nothing
  // here picks a wording.
  ui.controlsText = controls.body;
  ui.controlsButtonsText =
      "Hold GO to drive, BRAKE to slow and reverse,\n< and > to steer. Arrow keys work too.\n"
      "TILT or BUTTONS chooses how to steer.";
  ui.controlsTiltText =
      "Hold GO to drive, BRAKE to slow and reverse,\ntilt the device to steer. "
      "Arrow keys tilt too.\nTILT or BUTTONS chooses how to steer.";
  kit::button("OkBtn", controls.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK",
              call(&ui, [](UIManager& u) { u.CloseControlsPopUp(); }), "next");
  // The scheme is chosen on the hint itself (VehicleSettings); the copy on screen answers.
  controls.panel->addComponent<VehicleSettings>();
  for (const auto& [name, caption, scheme, x] :
       {std::tuple{"TiltBtn", "TILT", "tilt", -330.0f},
        std::tuple{"ButtonsBtn", "BUTTONS", "buttons", 330.0f}}) {
    // The handler outlives this loop, so it keeps its own string; a plain variable is also needed
    // because structured bindings cannot be captured by a lambda before C++20.
    std::string chosen = scheme;
    kit::button(name, controls.panel, {260, 90}, {0.5f, 0}, {x, 70}, caption,
                call(&ui,
                     [chosen](UIManager& u) {
                       // Looked up at the click, not when building, since the VehicleSettings
                       // added above belongs to the template. If none is found the scheme stays as
                       // it was, but the hint still closes.
                       if (auto* settings = findObjectOfType<VehicleSettings>())
                         settings->ControlSelection(chosen);
                       u.CloseControlsPopUp();
                     }),
                "endButton");
  }
  controls.panel->setActive(false);
  return controls.panel;
}

}  // namespace

// The manager is captured by address in the click handlers and must outlive the buttons. The
// returned controls object is the inactive template, not a hint ready to show.
PausePanels buildPausePanels(GameObject* canvas, UIManager& ui) {
  PausePanels p;
  p.pause = pausePanel(canvas);
  p.controls = controlsHint(canvas, ui);
  p.pauseButton = kit::button("PauseBtn", canvas, {130, 110}, {1, 1}, {-80, -190}, "",
                              call(&ui, [](UIManager& u) { u.GamePause(); }), "hudControl");
  kit::buttonIcon(p.pauseButton, "pause");
  p.controlsButton =
      kit::button("VehiclesBtn", canvas, {260, 90}, {1, 1}, {-300, -190}, "CONTROLS",
                  call(&ui, [](UIManager& u) { u.ShowControlsPopUp(); }), "hudControl");
  return p;
}

}  // namespace ape
