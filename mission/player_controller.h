#pragma once
// PlayerController: the gameplay logic of the player's vehicle. It turns the vehicle's
// contacts with tagged or named scene objects into the mission: the paint ring's parking
// test and its pick-up cut-in, the lifter and oil rings, the paint and wash gates, the
// direction points, green rings and stars, obstacle damage and the crash, the drop-off
// circle and the arrival. It also holds the target that the pointer above the vehicle shows.
//
// Scene names and tags it recognises: "Direction", "soldier", "YellowRing_Paint",
// "YellowRing_Lifter", "YellowRing_Oil", "PaintGate", "WashGate", "FinalDestination",
// "Circle", "GreenPointer", "Star", "Hurdles", "TargetTask", "Sounds".

#include <cstdint>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicle/player_vehicle.h"

namespace ape {

class Collider;
class LevelManager;
class Rigidbody;
class SoundController;
class UIManager;
class VehicleCamera;
class VehicleControl;

class PlayerController : public PlayerVehicle {
 public:
  Ref<UIManager> ui_manager;
  Ref<SoundController> soundController;
  Ref<LevelManager> levelManager;
  Ref<GameObject> starParticlesEffect;  // spawned where a star is picked up
  Ref<Image> progressbarchild;          // the paint bar's fill, 0 to 1
  Ref<GameObject> progressbarparent;    // the paint bar
  Ref<GameObject> Soldiers_intruck;     // soldiers shown in the truck after a pick-up
  Ref<GameObject> Gorillas_intruck;     // apes shown instead in a kidnapping level
  bool isprogressbarstart = false;      // the paint bar is filling
  Ref<VehicleCamera> vehicleCamera;
  int followCounter = 0;   // 1 once the paint ring is done; picks the gate that holds the camera
  Ref<GameObject> target;  // what the pointer turns to
  Ref<GameObject> arrowPointer;  // the pointer above the vehicle
  Ref<Text> HeathText;
  Ref<Image> HeathImage;
  float totalHeath = 1;
  float currentHeath = 1;

  PlayerController();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

  // Health back to full (plus `lifeIncremental`), bar full, label "100 %".
  void setHeath(int lifeIncremental);
  // The arrival without the contact (a soldier standing in the destination).
  void Final_Call();
  // The crash sequence without the damage step.
  void HurdlesDelay();

  // The health label for a fraction of full health: "75 %", "0 %".
  static std::string healthText(float fraction);

  // Delayed calls (by name).
  void Delay_1stpoint();
  void delayyfader_in();
  void FadeinDelay();
  void Delaystopcustomer();
  void DeactiveDiscription();
  void DDelay();
  void Delay_second();
  void DelayResetCam();
  void SoundRemoveDelay();
  void FadeoutDelay() {}

 private:
  void registerCalls();
  Rigidbody* body() const;
  VehicleControl* control() const;
  void freeze();
  void stopPedals();
  void arrival(bool fromContact);
  void crash();
  void turnPointer();
  Routine ActiveOtherCollider(std::string tag, Ref<GameObject> otherCollider);

  // The last answer of turnPointer's tag search and the runtime's tag-search stamp it was
  // found at: until the stamp moves, the same search would give the same answer.
  Ref<GameObject> searchedTarget_;
  std::uint64_t searchedAt_ = 0;
  bool searched_ = false;
};

}  // namespace ape
