/*
 * Passes a finished task to the scene's UIManager; without one, nothing happens.
 */
#include "app/fixture_autopilot.h"

#include "mission/ui_manager.h"
#include "platform/core/game_object.h"

namespace ape {

void FixtureAutopilot::FinishTask() {
  if (UIManager* ui = findObjectOfType<UIManager>()) ui->UIGameTotalTask();
}

}  // namespace ape
