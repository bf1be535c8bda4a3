/*
 * Trigger and collision callbacks act at once on the truck, the camera and the UI, and schedule
 * the later steps of each sequence as named delayed calls. OnTriggerStay raises a flag, Update
 * fills the paint bar while it is up, and a full bar starts the pick-up cut-in. The callbacks
 * share the pointer's target, followCounter and the bar's fill. The yellow rings only hold the
 * truck here; UIManager::endTaskTimer releases it. Start has to run first, since it looks up the
 * managers and the camera.
 */
#include "mission/player_controller.h"

#include <sstream>

#include "ads/integration_manager.h"
#include "menu/ui_controller.h"
#include "mission/direction_arrow.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "shell/screen_fader.h"
#include "shell/sound_controller.h"
#include "vehicle/vehicle_camera.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

// The manager's level wins over the static instance. The result is null when neither has one, so
// callers test it first.
Level* currentLevel(const Ref<LevelManager>& manager) {
  if (manager && manager->currlevel) return manager->currlevel.get();
  return Level::instance.get();
}

void show(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

void fade() {
  if (ScreenFader::SF_Instance) ScreenFader::SF_Instance->FadeIn();
}

// Reads Level::instance directly, unlike currentLevel; with no instance the level counts as an
// ordinary one.
bool kidnapping() {
  return Level::instance && Level::instance->kidnappingLevel;
}

}  // namespace

PlayerController::PlayerController() {
  registerCalls();
}

// These strings must match the ones passed to invoke and cancelInvoke, so renaming a delayed call
// means changing both places.
void PlayerController::registerCalls() {
  invokable("Delay_1stpoint", &PlayerController::Delay_1stpoint);
  invokable("delayyfader_in", &PlayerController::delayyfader_in);
  invokable("FadeinDelay", &PlayerController::FadeinDelay);
  invokable("Delaystopcustomer", &PlayerController::Delaystopcustomer);
  invokable("DeactiveDiscription", &PlayerController::DeactiveDiscription);
  invokable("DDelay", &PlayerController::DDelay);
  invokable("Delay_second", &PlayerController::Delay_second);
  invokable("DelayResetCam", &PlayerController::DelayResetCam);
  invokable("SoundRemoveDelay", &PlayerController::SoundRemoveDelay);
  invokable("FadeoutDelay", &PlayerController::FadeoutDelay);
}

Rigidbody* PlayerController::body() const {
  return getComponent<Rigidbody>();
}

VehicleControl* PlayerController::control() const {
  return getComponent<VehicleControl>();
}

void PlayerController::stopPedals() {
  // The rings take the truck from the player: nothing held may drive it on afterwards.
  if (!vehicleCamera) return;
  vehicleCamera->CarAccelForward(0);
  vehicleCamera->CarAccelBack(0);
  vehicleCamera->CarSteer(0);
}

// Forces and contacts no longer move a kinematic body, so the truck stays put until the flag is
// cleared again.
void PlayerController::freeze() {
  if (Rigidbody* b = body()) b->setKinematic(true);
}

// A fraction of 0.75 gives "75 %". The stream's default six significant digits are the only
// rounding, so one third gives "33.3333 %". Negative fractions read "0 %".
std::string PlayerController::healthText(float fraction) {
  if (fraction <= 0) return "0 %";
  std::ostringstream out;
  out << fraction * 100.0f << " %";
  return out.str();
}

// Health counts hits, not percent: with totalHeath 4 and no increment, the fourth counted hit
// brings currentHeath to 0.
void PlayerController::setHeath(int lifeIncremental) {
  currentHeath = totalHeath + static_cast<float>(lifeIncremental);
  if (HeathImage) HeathImage->setFillAmount(totalHeath);
  if (HeathText) HeathText->text = "100 %";
}

void PlayerController::Start() {
  setHeath(0);
  followCounter = 0;
  ui_manager = findObjectOfType<UIManager>();
  levelManager = findObjectOfType<LevelManager>();
  vehicleCamera = findObjectOfType<VehicleCamera>();
  soundController = findObjectOfType<SoundController>();
  // This may find nothing; turnPointer then searches again from Update.
  target = GameObject::findWithTag("TargetTask");
}

void PlayerController::Update() {
  if (isprogressbarstart && progressbarchild) {
    // The step is per frame, not per second: an empty bar needs about 100 frames, roughly 1.7 s at
    // 60 frames a second.
    progressbarchild->setFillAmount(progressbarchild->fillAmount() + 0.01f);
    if (progressbarchild->fillAmount() >= 1.0f) {
      if (ui_manager) ui_manager->TaskTimerShow();
      stopPedals();
      if (VehicleControl* c = control()) c->speed = 0;
      freeze();
      // These two run in the opposite order to the lines: delayyfader_in switches on the cut-in
      // camera at 1.0 s, then Delay_1stpoint shows the passengers in the truck at 1.2 s.
      invoke("Delay_1stpoint", 1.2f);
      invoke("delayyfader_in", 1.0f);
      followCounter = 1;
      target = DirectionArrow::instance ? DirectionArrow::instance->GetNextPoint() : nullptr;
      // Lowering the flag makes this block run once. The fill stays at full, which is what makes
      // OnTriggerStay remove the ring instead of raising the flag again.
      isprogressbarstart = false;
    }
  }
  turnPointer();
}

// A target already set is kept. An empty one is looked up as "TargetTask" first, and as
// "FinalDestination" only when no task object is found.
void PlayerController::turnPointer() {
  if (!target) {
    // Searched again only once objects were made, destroyed, retagged or (de)activated.
    std::uint64_t stamp = gameObject().runtime().tagSearchStamp();
    // searched_ covers the first call, when a stamp of 0 would equal the initial searchedAt_. A
    // search that found nothing is remembered too, so it is not repeated every frame.
    if (!searched_ || stamp != searchedAt_) {
      GameObject* next = GameObject::findWithTag("TargetTask");
      if (next == nullptr) next = GameObject::findWithTag("FinalDestination");
      searchedTarget_ = next;
      searchedAt_ = stamp;
      searched_ = true;
    }
    if (searchedTarget_) target = searchedTarget_;
  }
  // The pointer turns itself toward `target` (ArrowPointer), after the camera has moved.
}

// Tags and names are tested in one chain and the first match wins, so an object that fits two
// branches gets only the earlier one.
void PlayerController::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  const std::string& tag = o.tag();
  const std::string& name = o.name();
  if (tag == "Direction") {
    target =
        DirectionArrow::instance ? DirectionArrow::instance->GetNextPoint(o.transform()) : nullptr;
  } else if (tag == "soldier") {
    if (auto* animator = o.getComponent<Animator>()) animator->setEnabled(true);
  } else if (name == "YellowRing_Paint") {
    show(progressbarparent, true);
  } else if (name == "YellowRing_Lifter") {
    if (ui_manager) ui_manager->TaskTimerShow();
    stopPedals();
    freeze();
    if (vehicleCamera) vehicleCamera->isEndingPoint = true;
    invoke("DelayResetCam", 3.0f);
    // Emptying the target leaves the choice of the next one to turnPointer.
    target = nullptr;
    destroy(&o, 0.2f);
  } else if (name == "YellowRing_Oil") {
    if (ui_manager) ui_manager->TaskTimerShow();
    stopPedals();
    if (VehicleControl* c = control()) c->speed = 0;
    freeze();
    target = nullptr;
    destroy(&o, 0.2f);
  } else if (tag == "PaintGate") {
    // followCounter is 0 until the paint bar has filled and 1 afterwards, so at either stage one
    // of the two gates turns isAnimate on and the other turns it off.
    if (vehicleCamera) vehicleCamera->isAnimate = followCounter == 0;
  } else if (tag == "WashGate") {
    if (vehicleCamera) vehicleCamera->isAnimate = followCounter == 1;
  } else if (tag == "FinalDestination") {
    // Switched off before the arrival starts, so that touching the same object again cannot run
    // the sequence twice.
    o.setActive(false);
    arrival(true);
  } else if (name == "Circle") {
    fade();
    invoke("Delay_second", 1.5f);
    freeze();
    destroy(&o);
    if (Level* level = currentLevel(levelManager)) show(level->FinalDestinationLast, true);
    if (soundController) soundController->GreenRingSoundPlay();
  } else if (tag == "GreenPointer") {
    UIManager::RingCrossingCounter += 1;
    destroy(&o);
    if (soundController) soundController->GreenRingSoundPlay();
  } else if (tag == "Star") {
    if (starParticlesEffect) {
      // The sparkle goes with its burst rather than staying for the rest of the level.
      GameObject* sparkle =
          instantiate(*starParticlesEffect, o.transform().position(), Quat(1, 0, 0, 0));
      if (sparkle != nullptr) destroy(sparkle, 2.0f);
    }
    // The collider may sit on one part of the star, so its parent, when there is one, is destroyed
    // with everything under it.
    Transform* whole = o.transform().parent();
    destroy(whole != nullptr ? &whole->gameObject() : &o);
    if (soundController) soundController->StarsSoundPlay();
    UIController::LevelStar += 1;
    UIManager::isStarCollect = true;
  }
}

// The delays all count from this call: the fade at 1 s, DDelay at 1.5 s, the LevelComplete panel
// at 7 s. With `fromContact` false the method ends once the pointer is hidden, so it neither shows
// FinalDestinationLast nor sends OnGameComplete.
void PlayerController::arrival(bool fromContact) {
  if (ui_manager) ui_manager->DelayPopUpShow("LevelComplete", 7.0f);
  invoke("DDelay", 1.5f);
  invoke("FadeinDelay", 1.0f);
  invoke("SoundRemoveDelay", 8.0f);
  freeze();
  // The level is won: its countdown must not time out behind the coming panel.
  if (Level* level = currentLevel(levelManager)) level->LevelWon();
  show(arrowPointer, false);
  if (!fromContact) return;
  if (UIController::SelectedLevel == 5 || UIController::SelectedLevel == 6) {
    if (Level* level = currentLevel(levelManager)) show(level->FinalDestinationLast, true);
  }
  if (IntegrationManager::Instance) {
    IntegrationManager::Instance->GameEvent(EventName::OnGameComplete, 0);
  }
}

void PlayerController::Final_Call() {
  arrival(false);
}

void PlayerController::OnTriggerStay(Collider& other) {
  if (other.gameObject().name() != "YellowRing_Paint") return;
  show(progressbarparent, true);
  // A full bar means Update has already started the cut-in, so the ring is removed after 0.2 s.
  if (progressbarchild && progressbarchild->fillAmount() >= 1.0f) {
    destroy(&other.gameObject(), 0.2f);
    show(progressbarparent, false);
  } else {
    isprogressbarstart = true;
  }
}

void PlayerController::OnTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.tag() == "soldier") {
    if (auto* animator = o.getComponent<Animator>()) animator->setEnabled(false);
  }
  if (o.name() == "YellowRing_Paint") {
    show(progressbarparent, false);
    if (progressbarchild) progressbarchild->setFillAmount(0);
    // Leaving the ring before the bar is full abandons its parking test. Other volumes
    // (a soldier walking off the frozen truck) must not cancel the pick-up cut-in.
    cancelInvoke();
  }
  // Leaving any volume lowers the flag, but a truck still inside the paint ring gets it back at
  // the next OnTriggerStay, so the bar merely pauses.
  isprogressbarstart = false;
}

void PlayerController::OnCollisionEnter(Collision& collision) {
  if (UIManager::isInvinsible || collision.collider == nullptr) return;
  GameObject& other = collision.gameObject();
  if (other.tag() != "Hurdles") return;
  currentHeath -= 1;
  // Without its tag the obstacle fails the check above, so bouncing against it costs at most one
  // point every 1.5 s.
  other.setTag("Untagged");
  startRoutine(ActiveOtherCollider("Hurdles", &other));
  if (currentHeath <= 0) {
    currentHeath = 0;
    if (HeathImage) HeathImage->setFillAmount(0);
    if (HeathText) HeathText->text = "0 %";
  } else {
    // With totalHeath 4, the first hit leaves 3 and gives 0.75, shown as "75 %".
    float fraction = currentHeath / totalHeath;
    if (HeathImage) HeathImage->setFillAmount(fraction);
    if (HeathText) HeathText->text = healthText(fraction);
  }
  if (currentHeath > 0) return;
  show(progressbarparent, false);
  crash();
  if (VehicleControl* c = control()) c->speed = 0;
  if (Rigidbody* b = body()) {
    b->setVelocity(Vec3(0));
    b->setAngularVelocity(Vec3(0));
  }
}

// Two delays follow from here: the sound is muted after 3 s, and the crash pop-up requested
// through VideoPopUpDelay opens after 4 s.
void PlayerController::crash() {
  ui_manager = findObjectOfType<UIManager>();
  if (ui_manager) ui_manager->VideoPopUpDelay();
  freeze();
  if (VehicleControl* c = control()) c->speed = 0;
  if (vehicleCamera) vehicleCamera->isEndingPoint = true;
  if (ui_manager) {
    show(ui_manager->crashedImg, true);
    show(ui_manager->vehiclesBtn, false);
  }
  if (soundController) {
    soundController->CarCrashSoundPlay();
    soundController->CrashSound();
  }
  if (GameObject* sounds = GameObject::find("Sounds")) sounds->setActive(false);
  invoke("SoundRemoveDelay", 3.0f);
}

void PlayerController::HurdlesDelay() {
  crash();
}

// Both parameters are taken by value because the routine outlives the call: a reference to the
// caller's temporary string would dangle after the wait.
Routine PlayerController::ActiveOtherCollider(std::string tag, Ref<GameObject> otherCollider) {
  co_await seconds(1.5);
  if (!otherCollider) co_return;
  // Only the tag comes back. Switching the collider off and on would make a contact that
  // never ended a new hit: a truck resting against the box would lose health every 1.5 s.
  otherCollider->setTag(tag);
}

// Runs 1.2 s after the bar fills, and its own delays count from here: the description closes at 5
// s, the fade comes at 6 s, and Delaystopcustomer ends the cut-in at 6.5 s, which is 7.7 s after
// the full bar.
void PlayerController::Delay_1stpoint() {
  show(kidnapping() ? Gorillas_intruck : Soldiers_intruck, true);
  invoke("FadeinDelay", 6.0f);
  invoke("Delaystopcustomer", 6.5f);
  invoke("FadeoutDelay", 7.5f);
  if (ui_manager) {
    ui_manager->UIGameTotalTask();
    ui_manager->TaskDesciptionPanel(1);
  }
  invoke("DeactiveDiscription", 5.0f);
}

// What is shown here stays on until Delaystopcustomer hides it, so the two methods must keep
// handling the same objects.
void PlayerController::delayyfader_in() {
  fade();
  if (Level* level = currentLevel(levelManager)) {
    show(level->Camera_IstPoint, true);
    show(level->Soldier_IN, true);
  }
  invoke("FadeoutDelay", 1.0f);
}

void PlayerController::FadeinDelay() {
  fade();
}

void PlayerController::Delaystopcustomer() {
  Level* level = currentLevel(levelManager);
  if (level != nullptr) {
    show(level->Soldier_IN, false);
    show(level->Camera_IstPoint, false);
  }
  if (soundController) soundController->DialogSound();
  invoke("FadeoutDelay", 1.0f);
  cancelInvoke("Delaystopcustomer");
  // A kidnapping level does not get its destination panel here; UIManager::UIGameTotalTask can
  // open it once the tasks are done.
  if (!kidnapping() && level != nullptr) show(level->FinalDestinationPanel, true);
}

void PlayerController::DeactiveDiscription() {
  if (ui_manager) ui_manager->TaskDesciptionPanel(0);
}

// Follows half a second after the fade that arrival schedules, so the last camera takes over once
// that fade has begun.
void PlayerController::DDelay() {
  if (Level* level = currentLevel(levelManager)) {
    show(level->Soldier_Out, true);
    show(level->Camera_LastPoint, true);
  }
  invoke("FadeoutDelay", 2.0f);
}

// Second half of the "Circle" contact, 1.5 s after its fade: the driving controls go and the
// level's soldiers appear.
void PlayerController::Delay_second() {
  invoke("FadeoutDelay", 1.0f);
  if (ui_manager) show(ui_manager->VehicleControlsPanel, false);
  if (Level* level = currentLevel(levelManager)) {
    for (const Ref<GameObject>& soldier : level->ArmyManAsset)
      show(soldier, true);
  }
}

void PlayerController::DelayResetCam() {
  if (vehicleCamera) vehicleCamera->isEndingPoint = false;
}

// Acts on the global listener, so it silences the whole game, and nothing in this class turns the
// sound back on.
void PlayerController::SoundRemoveDelay() {
  AudioListener::setPause(true);
  AudioListener::setVolume(0);
}

}  // namespace ape
