#pragma once
// ArmyManCharacter: a soldier on foot. Its run animation follows the on-screen joystick;
// one stay of more than 2 s in a ring (tag "RingTask") plays the ring's scene animation,
// once per soldier; standing in the final destination (tag "FinalDestination") completes
// the level, asked again on every physics step while it stays there.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class Animator;
class Joystick;
class LevelManager;
class PlayerController;
class UIManager;
class VehicleCamera;

class ArmyManCharacter : public Behaviour {
 public:
  static constexpr float kRingStay = 2.0f;  // seconds in a ring before its animation plays

  Ref<Joystick> myJoystick;     // its vertical value drives the run animation
  Ref<Animator> ArmyCharacter;  // with the bools "canRunForward" and "canRunBackward"
  std::vector<Ref<GameObject>> ListToHidePlaySceneAnim;  // hidden when the ring animation plays
  Ref<UIManager> ui_manager;                             // found on the first frame
  Ref<VehicleCamera> vehicleCamera;                      // kept for the scene; nothing uses it
  Ref<LevelManager> levelManager;                        // found on the first frame
  Ref<PlayerController> playercontroller;                // found on the first frame
  std::vector<Ref<GameObject>> modelObjectsList;         // all hidden on the first frame
  float timer = 0;                                       // seconds in the current ring
  bool isTriggerOnce = true;                             // the ring animation has not played yet

  ArmyManCharacter();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void FireManTypeModelsEnable();
  void HideObjects();
  void EnableFinalDestination();
  void FadeIn();
  void FadeOut();

 private:
  static void setFirstChildActive(Collider& volume, bool active);
};

}  // namespace ape
