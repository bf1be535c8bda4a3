/*
 * Counts the civilians a collision brings in and steps through the end of the level once the quota
 * is met. The catch that meets it wins the level at once; a second later fadeIn sets
 * civiliansCaptured and shows the image, which lets Update fill it. Once it is full, Update asks
 * for levelCompleted, which opens the panel.
 */
#include "actors/civilians_enable_disable.h"

#include <string>

#include "mission/level.h"
#include "mission/ui_manager.h"
#include "platform/physics/collision.h"
#include "platform/ui/text.h"
#include "vehicle/vehicle_control.h"

namespace ape {

CiviliansEnableDisable::CiviliansEnableDisable() {
  // invoke() is given these same names, so a rename must change both places.
  invokable("fadeIn", &CiviliansEnableDisable::fadeIn);
  invokable("levelCompleted", &CiviliansEnableDisable::levelCompleted);
}

void CiviliansEnableDisable::Start() {
  if (levelCompleteFader) levelCompleteFader->gameObject().setActive(false);
}

void CiviliansEnableDisable::OnCollisionEnter(Collision& collision) {
  if (collision.collider == nullptr) return;
  capture(collision.gameObject());
}

void CiviliansEnableDisable::capture(GameObject& civilian) {
  Level* level = Level::instance.get();
  if (!civilian.compareTag("Human") || level == nullptr || !level->kidnappingLevel) return;
  ++humansForEachLevel;
  int quota = level->civiliansForEachLevel;
  if (humansForEachLevel <= quota) {
    if (level->requiredCivilians) {
      level->requiredCivilians->text =
          std::to_string(humansForEachLevel) + "/" + std::to_string(quota);
    }
    civilian.setActive(false);
    // The match is shown after the inner loop because that loop hides it too; with no match, the
    // last picture stays.
    for (const Ref<GameObject>& entry : humans) {
      if (!entry || entry->name() != civilian.name()) continue;
      for (const Ref<GameObject>& other : humans) {
        if (other && other->activeSelf()) other->setActive(false);
      }
      entry->setActive(true);
    }
  }
  // Equality lets one catch alone win: with a quota of 5, the sixth fails this test.
  if (humansForEachLevel == quota) {
    if (VehicleControl::instance) VehicleControl::instance->activeControl = false;
    // Won from this moment: the countdown stops, so no time-out can follow the catch.
    level->LevelWon();
    invoke("fadeIn", kDelay);
  }
}

void CiviliansEnableDisable::Update() {
  if (!civiliansCaptured || !levelCompleteFader || !levelCompleteFader->gameObject().activeSelf()) {
    return;
  }
  // The step is per frame, not per second: from empty, 34 frames fill the image (33 x 0.03 =
  // 0.99).
  if (levelCompleteFader->fillAmount() < 1.0f) {
    levelCompleteFader->setFillAmount(levelCompleteFader->fillAmount() + kFillStep);
  } else {
    // Asked again every frame while full, so the panel comes back if something hides it.
    invoke("levelCompleted", kDelay);
  }
}

void CiviliansEnableDisable::fadeIn() {
  civiliansCaptured = true;
  if (levelCompleteFader) levelCompleteFader->gameObject().setActive(true);
}

void CiviliansEnableDisable::levelCompleted() {
  Level* level = Level::instance.get();
  if (level == nullptr || !level->levelCompletePanel) return;
  // Requests queued in earlier frames may still arrive after the panel opens; they end here.
  if (level->levelCompletePanel->activeSelf()) return;
  // The level-complete screen of every win: game time stops and its jingle plays.
  UIManager* ui = findObjectOfType<UIManager>();
  if (ui != nullptr && ui->levelComplete.get() == level->levelCompletePanel.get()) {
    ui->LevelComplete();
  } else {
    level->levelCompletePanel->setActive(true);
  }
}

}  // namespace ape
