/*
 * Plays the slide-in once, from Start, and closes the pop-up through either of two back handlers.
 */
#include "menu/store.h"

#include "ads/integration_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scenes.h"

namespace ape {

void Store::Start() {
  if (!tweenPos) return;
  tweenPos->setEnabled(true);
  tweenPos->ResetToBeginning();
  tweenPos->PlayForward();
}

void Store::BackBtnClicked() {
  // UIController makes no new copy while PopUpObj refers to one, so merely hiding this copy would
  // block the menu's store button.
  if (Scenes::active().name == "MainMenu") {
    destroy(&gameObject());
  } else {
    gameObject().setActive(false);
  }
}

void Store::Back_BtnClicked() {
  gameObject().setActive(false);
  if (IntegrationManager::Instance)
    IntegrationManager::Instance->GameEvent(EventName::OnHomeButton, 0);
}

}  // namespace ape
