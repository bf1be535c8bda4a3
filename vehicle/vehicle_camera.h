#pragma once
// VehicleCamera: on the gameplay scene's main camera. It is the bridge from the on-screen
// driving controls to the player's VehicleControl, the driving HUD (speed, gear,
// tachometer needle, nitro bar), and the camera director: a chase view, fixed viewpoints
// carried by the vehicle, an orbit after a crash, and a frozen camera during animations.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicle/chase_camera.h"

namespace ape {

class VehicleControl;

class VehicleCamera : public Behaviour {
 public:
  enum class vehicleConrtrol { TiltControl = 0, ButtonsControl = 1 };

  struct CarUIClass {
    Ref<Image> tachometerNeedle;
    Ref<Image> barShiftGUI;  // the nitro bar
    Ref<Text> speedText;
    Ref<Text> GearText;
  };

  vehicleConrtrol v_Control = vehicleConrtrol::TiltControl;
  Ref<GameObject> backBtn;
  Ref<GameObject> leftBtn;
  Ref<GameObject> rightBtn;
  // The HUD's police-light toggle: shown only while the followed vehicle has police lights.
  Ref<GameObject> policeLightBtn;
  Ref<Transform> target;
  float smooth = 0.3f;
  float distance = 5.0f;
  float height = 1.0f;
  float Angle = 20.0f;
  std::vector<Ref<Transform>> cameraSwitchView;
  std::uint32_t lineOfSightMask = 0;
  CarUIClass CarUI;
  float yVelocity = 0.0f;
  float xVelocity = 0.0f;
  ChaseHeightLag heightLag;  // the chase pivot's height lag (tuned in data/camera.json)
  int Switch = 0;            // 0 chase view, k >= 1 fixed viewpoint k - 1
  int gearst = 0;
  float thisAngle = -150.0f;
  float restTime = 0.0f;
  Ref<Rigidbody> myRigidbody;
  Ref<VehicleControl> carScript;
  int PLValue = 0;
  bool isAnimate = false;      // frozen while a scripted animation plays
  bool isEndingPoint = false;  // orbit mode
  Ref<Camera> myCam;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Handlers of the HUD controls.
  void CarAccelForward(float amount);
  void CarAccelBack(float amount);
  void CarSteer(float amount);
  void CarHandBrake(bool HBrakeing);
  void CarShift(bool Shifting);
  void RestCar();
  void CameraSwitch();
  void PoliceLightSwitch();

  void SetButtonsPosition();
  void CarSteerGyro();
  void ShowCarUI();
  float AdjustLineOfSight(const Vec3& target, const Vec3& direction) const;

  // What the HUD shows for a gear: the text and its colour.
  struct GearLabel {
    std::string text;
    Color color;
  };
  static GearLabel gearLabel(bool automatic, bool neutral, int gear, float speed);
  // Tachometer needle angle for an engine speed.
  static float needleAngle(float motorRPM);

 private:
  // The fixed viewpoints are the followed vehicle's: taken again whenever it changes (the
  // gameplay scene enables its vehicle after the camera has started).
  void takeViewpoints();
  const VehicleControl* viewsFrom_ = nullptr;  // the controller the viewpoints came from
  const Transform* toggleShownFor_ = nullptr;  // the target the toggle was last set for
  // The needle angle its rotation was last built from, and the rotation the needle took:
  // a needle whose angle did not change keeps it.
  bool needleShown_ = false;
  float needleShownAngle_ = 0.0f;
  Quat needleShownRotation_{1, 0, 0, 0};
};

}  // namespace ape
