/*
 * Plays a cut-scene as a chain of named delayed calls, in which a step shows or hides objects and
 * schedules its successor; Wait2 and Wait7 are side branches that schedule nothing. A saved
 * counter decides at start between the chain and going straight to the gameplay panel. GameStart
 * and the skip button both end the scene by showing that panel and cancelling pending calls.
 */
#include "mission/task_1.h"

#include "platform/anim/animator.h"
#include "platform/anim/character_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/store/prefs.h"
#include "shell/pref_keys.h"
#include "shell/screen_fader.h"

namespace ape {
namespace {

void show(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

void fade() {
  if (ScreenFader::SF_Instance) ScreenFader::SF_Instance->FadeIn();
}

}  // namespace

Task_1::Task_1() {
  invokable("Wait1", &Task_1::Wait1);
  invokable("Wait2", &Task_1::Wait2);
  invokable("Wait3", &Task_1::Wait3);
  invokable("Wait4", &Task_1::Wait4);
  invokable("Wait5", &Task_1::Wait5);
  invokable("Wait6", &Task_1::Wait6);
  invokable("Wait7", &Task_1::Wait7);
  invokable("Wait8", &Task_1::Wait8);
  invokable("Wait9", &Task_1::Wait9);
  invokable("Wait10", &Task_1::Wait10);
  invokable("Wait11", &Task_1::Wait11);
  invokable("Wait12", &Task_1::Wait12);
  invokable("GameStart", &Task_1::GameStart);
}

void Task_1::Start() {
  if (Prefs::current().getInt(PrefKeys::videoPlayCounter, 0) != 0) {
    show(Animation_Panel, false);
    show(GamePlay_Panel, true);
    return;
  }
  show(Animation_Panel, true);
  show(SkipBtn, true);
  // Saved as the cut-scene begins and not at its end, so reloading the scene halfway through goes
  // straight to gameplay.
  Prefs::current().setInt(PrefKeys::videoPlayCounter, 1);
  invoke("Wait1", 5.0f);
  invoke("Wait2", 5.0f);
}

void Task_1::Update() {
  if (Movementchk && customer) {
    Transform& t = *customer;
    // The forward vector is scaled by frame time alone, which gives about 1 unit per second.
    t.setPosition(t.position() + t.forward() * Time::deltaTime());
  }
}

void Task_1::Wait1() {
  invoke("Wait3", 1.0f);
}
void Task_1::Wait2() {
  show(Camera2, true);
}
void Task_1::Wait3() {
  show(Camera_Start, false);
  invoke("Wait4", 4.0f);
}
void Task_1::Wait4() {
  show(Camera2, false);
  fade();
  invoke("Wait5", 2.0f);
}
void Task_1::Wait5() {
  show(Camera3, true);
  if (customer) {
    if (auto* animator = customer->getComponent<Animator>()) animator->setTrigger("Call");
  }
  invoke("Wait6", 5.0f);
}
void Task_1::Wait6() {
  Movementchk = true;
  if (customer) {
    if (auto* walk = customer->getComponent<CharacterAnimation>()) {
      walk->setState(CharacterAnimation::State::Walking);
    }
  }
  // Wait8 asks for the fade 0.8 s before Wait7 hides the customer and shows the last camera. Only
  // Wait8 carries the chain on.
  invoke("Wait8", 2.7f);
  invoke("Wait7", 3.5f);
}
void Task_1::Wait7() {
  if (customer) customer->gameObject().setActive(false);
  show(cameralast, true);
}
void Task_1::Wait8() {
  fade();
  invoke("Wait9", 1.5f);
}
void Task_1::Wait9() {
  show(Taxi1, false);
  show(Taxi2, true);
  invoke("Wait10", 5.0f);
}
void Task_1::Wait10() {
  fade();
  invoke("Wait11", 2.0f);
}
void Task_1::Wait11() {
  show(Femeale_EndPoint, true);
  invoke("Wait12", 1.0f);
}
void Task_1::Wait12() {
  if (GameObject* camera = GameObject::find("Camera")) {
    if (auto* audio = camera->getComponent<AudioSource>()) audio->setEnabled(true);
  }
  invoke("GameStart", 2.0f);
}

void Task_1::GameStart() {
  show(GamePlay_Panel, true);
  show(Animation_Panel, false);
  Time::setTimeScale(1.0f);
  cancelInvoke();
}

void Task_1::Skip_Button() {
  show(GamePlay_Panel, true);
  show(Animation_Panel, false);
  show(SkipBtn, false);
  Time::setTimeScale(1.0f);
  // Without this, the steps still queued would go on switching cameras and fading during play.
  cancelInvoke();
}

void Task_1::Scene1_Show() {
  show(GamePlay_Panel, true);
}

}  // namespace ape
