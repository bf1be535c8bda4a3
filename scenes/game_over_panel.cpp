/*
 * Fills the shared end-panel frame with a hint line and two buttons that call the GameOverUI on
 * the panel. The caller gets the panel back still hidden.
 */
#include "scenes/game_over_panel.h"

#include "mission/game_over_hints.h"
#include "mission/game_over_ui.h"
#include "platform/ui/text.h"
#include "scenes/end_panel.h"
#include "scenes/scene_kit.h"

namespace ape {

GameObject* buildGameOverPanel(GameObject* canvas) {
  auto [panel, over] = endPanel<GameOverUI>(canvas, "GameOver", "gameOver", "GAME OVER");
  Text& hint = kit::caption(panel, "Hint", {900, 60}, {0.5f, 0.5f}, {0, 40}, "", "hint");
  // The hints component sits on the caption's own object; the caption starts empty.
  auto& hints = hint.gameObject().addComponent<GameOverHints>();
  hints.text = {"Obstacles wear the truck down: steer round the orange boxes",
                "Green rings and stars add to your score"};
  // The buttons are 260 wide and centred 160 to each side, which leaves 60 between them.
  kit::button("ReplayBtn", panel, {260, 100}, {0.5f, 0}, {160, 90}, "REPLAY",
              kit::call(over, [](GameOverUI& o) { o.Replay(); }), "next");
  kit::button("HomeBtn", panel, {260, 100}, {0.5f, 0}, {-160, 90}, "HOME",
              kit::call(over, [](GameOverUI& o) { o.Home(); }), "endButton");
  return panel;
}

}  // namespace ape
