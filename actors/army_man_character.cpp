/*
 * Reacts to the joystick and to two kinds of trigger volume. Entering a volume hides its marker,
 * staying in it advances a timer or ends the level, and leaving shows the marker again and clears
 * the timer. Start looks up the UI, level and player objects the callbacks use; a callback that
 * finds one missing skips that step. The fade methods are a separate path to the completion
 * pop-up.
 */
#include "actors/army_man_character.h"

#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/joystick.h"
#include "shell/screen_fader.h"

namespace ape {

ArmyManCharacter::ArmyManCharacter() {
  // The invoke call in FadeIn finds the method by this string, so the two must change together.
  invokable("FadeOut", &ArmyManCharacter::FadeOut);
}

void ArmyManCharacter::Start() {
  ui_manager = findObjectOfType<UIManager>();
  levelManager = findObjectOfType<LevelManager>();
  playercontroller = findObjectOfType<PlayerController>();
  isTriggerOnce = true;
  timer = 0;
  FireManTypeModelsEnable();
}

void ArmyManCharacter::FireManTypeModelsEnable() {
  for (const Ref<GameObject>& o : modelObjectsList) {
    if (o) o->setActive(false);
  }
}

void ArmyManCharacter::HideObjects() {
  for (const Ref<GameObject>& o : ListToHidePlaySceneAnim) {
    if (o) o->setActive(false);
  }
}

// The getBool tests skip writing a flag that is already on; both flags are cleared only when the
// stick reads exactly zero.
void ArmyManCharacter::Update() {
  if (!myJoystick || !ArmyCharacter) return;
  float v = myJoystick->vertical();
  if (v > 0) {
    if (!ArmyCharacter->getBool("canRunForward")) ArmyCharacter->setBool("canRunForward", true);
  } else if (v < 0) {
    if (!ArmyCharacter->getBool("canRunBackward")) ArmyCharacter->setBool("canRunBackward", true);
  } else {
    ArmyCharacter->setBool("canRunBackward", false);
    ArmyCharacter->setBool("canRunForward", false);
  }
}

void ArmyManCharacter::setFirstChildActive(Collider& volume, bool active) {
  if (Transform* marker = volume.transform().child(0)) marker->gameObject().setActive(active);
}

void ArmyManCharacter::OnTriggerEnter(Collider& other) {
  if (other.compareTag("FinalDestination")) {
    Log::debug("soldier: into the final destination at ", Time::time(), " s");
    if (ui_manager) ui_manager->DelayPopUpShow("LevelComplete", 6);
    setFirstChildActive(other, false);
  } else if (other.compareTag("RingTask")) {
    setFirstChildActive(other, false);
  }
}

void ArmyManCharacter::OnTriggerStay(Collider& other) {
  Level* level = levelManager ? levelManager->currlevel.get() : nullptr;
  if (other.compareTag("RingTask")) {
    timer += Time::deltaTime();
    // OnTriggerExit zeroes the timer, so two visits of 1.5 s do not add up to one of 3 s. Once
    // isTriggerOnce is false, this block stays shut until Start sets it again.
    if (timer > kRingStay && isTriggerOnce) {
      isTriggerOnce = false;
      HideObjects();
      // Index 1 is the second task, so a list of one is left alone.
      if (level != nullptr && level->TaskList.size() > 1 && level->TaskList[1]) {
        level->TaskList[1]->setActive(false);
      }
      timer = 0;
    }
  } else if (other.compareTag("FinalDestination")) {
    if (playercontroller) playercontroller->Final_Call();
    if (level != nullptr) {
      for (const Ref<GameObject>& o : level->ArmyManAsset) {
        if (o) o->setActive(false);
      }
    }
  }
}

void ArmyManCharacter::OnTriggerExit(Collider& other) {
  if (other.compareTag("RingTask") || other.compareTag("FinalDestination")) {
    timer = 0;
    setFirstChildActive(other, true);
  }
}

void ArmyManCharacter::EnableFinalDestination() {
  // The manager's current level comes first; the static instance serves when there is none.
  Level* level = levelManager && levelManager->currlevel ? levelManager->currlevel.get()
                                                         : Level::instance.get();
  if (level != nullptr && !level->kidnappingLevel && level->FinalDestinationPanel) {
    level->FinalDestinationPanel->setActive(true);
  }
}

void ArmyManCharacter::FadeIn() {
  if (ScreenFader::SF_Instance) ScreenFader::SF_Instance->FadeIn();
  // Two seconds later FadeOut runs and asks for the pop-up with no further delay.
  invoke("FadeOut", 2.0f);
}

void ArmyManCharacter::FadeOut() {
  if (ScreenFader::SF_Instance) ScreenFader::SF_Instance->FadeOut();
  if (ui_manager) ui_manager->DelayPopUpShow("LevelComplete", 0);
}

}  // namespace ape
