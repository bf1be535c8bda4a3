#pragma once
// Task_1: the intro cut-scene of the gameplay scene, played once per visit to the main
// menu (the saved "VideoPlayCounter" is 0 only then). A chain of delayed calls, Wait1 to
// Wait12 and GameStart, switches cameras, fades, walks the customer away, swaps the taxi
// and hands over to the gameplay interface. The skip button ends it at once.
//
// From the start of the cut-scene: 5 s Wait1 and Wait2 (second camera), 6 s Wait3 (first
// camera off), 10 s Wait4 (fade), 12 s Wait5 (third camera), 17 s Wait6 (the customer
// walks), 19.7 s Wait8 (fade), 20.5 s Wait7 (customer hidden, last camera), 21.2 s Wait9
// (taxi swap), 26.2 s Wait10 (fade), 28.2 s Wait11 (final shot), 29.2 s Wait12 (the audio
// of "Camera"), 31.2 s GameStart.

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class Task_1 : public Behaviour {
 public:
  Ref<GameObject> Camera_Start;
  Ref<GameObject> Camera2;
  Ref<GameObject> Camera3;
  Ref<GameObject> cameralast;
  bool Movementchk = false;  // the customer walks
  Ref<Transform> customer;
  Ref<GameObject> Taxi1;
  Ref<GameObject> Taxi2;
  Ref<GameObject> Femeale_EndPoint;
  Ref<GameObject> Animation_Panel;  // everything of the cut-scene
  Ref<GameObject> SkipBtn;
  Ref<GameObject> GamePlay_Panel;  // the gameplay interface

  Task_1();

  void Start() override;
  void Update() override;

  void Skip_Button();
  void Scene1_Show();

  void Wait1();
  void Wait2();
  void Wait3();
  void Wait4();
  void Wait5();
  void Wait6();
  void Wait7();
  void Wait8();
  void Wait9();
  void Wait10();
  void Wait11();
  void Wait12();
  void GameStart();
};

}  // namespace ape
