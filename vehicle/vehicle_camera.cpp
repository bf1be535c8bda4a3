/*
 * Turns HUD input into fields of the followed vehicle's VehicleControl, and drives the camera and
 * dashboard from that same controller. The Car... handlers just write into carScript and do
 * nothing while it is null. Update runs in a fixed order: tilt steering, then orbit mode, which
 * returns early, then the frozen or no-target exit, and only after that the viewpoints, HUD, field
 * of view and camera pose. Switch, cameraSwitchView and carScript are shared between the view
 * handler and Update, and takeViewpoints keeps them consistent when the target changes.
 */
#include "vehicle/vehicle_camera.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "shell/constants.h"
#include "vehicle/chase_camera.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/police_lights.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

// Local x of the layout-moved button for each scheme, from the reference layout.
constexpr float kBackButtonXTilt = -558.0f;
constexpr float kBackButtonXButtons = 331.0f;

void placeBackButton(GameObject* button, float x) {
  if (button == nullptr) return;
  Vec3 p = button->transform().localPosition();
  button->transform().setLocalPosition({x, p.y, p.z});
}

}  // namespace

VehicleCamera::GearLabel VehicleCamera::gearLabel(bool automatic, bool neutral, int gear,
                                                  float speed) {
  const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
  if (automatic) {
    if (gear > 0 && speed > 1) return {std::to_string(gear), green};
    if (speed > 1) return {"R", red};
    return {"N", white};
  }
  if (neutral) return {"N", white};
  if (gear != 0) return {std::to_string(gear), green};
  return {"R", red};
}

// 0 RPM gives -175, 3500 gives 0, and everything from 5300 up stays at 90.
float VehicleCamera::needleAngle(float motorRPM) {
  return std::clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
}

void VehicleCamera::OnEnable() {
  SetButtonsPosition();
}

void VehicleCamera::Start() {
  if (auto* player = findObjectOfType<PlayerVehicle>()) {
    target = &player->transform();
    carScript = player->getComponent<VehicleControl>();
    myRigidbody = player->getComponent<Rigidbody>();
  }
  takeViewpoints();
  SetButtonsPosition();
}

// viewsFrom_ remembers which controller supplied the list, so the list is copied only when the
// controller changes. A null controller leaves the old list in place.
void VehicleCamera::takeViewpoints() {
  if (target && (!carScript || &carScript->gameObject() != &target->gameObject())) {
    carScript = target->gameObject().getComponent<VehicleControl>();
  }
  if (carScript.get() == viewsFrom_) return;
  viewsFrom_ = carScript.get();
  if (carScript) cameraSwitchView = carScript->carSetting.cameraSwitchView;
  // Switch may equal the list size because 0 is the chase view: two viewpoints allow 0, 1 and 2.
  if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

// Any stored scheme other than "tilt" selects the buttons.
void VehicleCamera::SetButtonsPosition() {
  bool tilt = Constants::GetVehicleControl() == "tilt";
  v_Control = tilt ? vehicleConrtrol::TiltControl : vehicleConrtrol::ButtonsControl;
  if (leftBtn) leftBtn->setActive(!tilt);
  if (rightBtn) rightBtn->setActive(!tilt);
  placeBackButton(backBtn.get(), tilt ? kBackButtonXTilt : kBackButtonXButtons);
}

void VehicleCamera::CarAccelForward(float amount) {
  if (carScript) carScript->accelFwd = amount;
}
void VehicleCamera::CarAccelBack(float amount) {
  if (carScript) carScript->accelBack = amount;
}
void VehicleCamera::CarSteer(float amount) {
  if (carScript) carScript->steerAmount = amount;
}
void VehicleCamera::CarHandBrake(bool HBrakeing) {
  if (carScript) carScript->brake = HBrakeing;
}
void VehicleCamera::CarShift(bool Shifting) {
  if (carScript) carScript->shift = Shifting;
}

void VehicleCamera::CarSteerGyro() {
  if (carScript) carScript->steerAmount = Input::acceleration().x;
}

void VehicleCamera::RestCar() {
  // restTime doubles as the cool-down, so a second press is ignored until Update has counted it
  // back to exactly 0.
  if (restTime != 0.0f || !myRigidbody) return;
  myRigidbody->AddForce(Vec3(0, 500000.0f, 0));
  // Roll and pitch are cleared, and the heading comes from the camera, not from the vehicle.
  myRigidbody->transform().setEulerAngles({0, transform().eulerAngles().y, 0});
  restTime = 2.0f;
}

void VehicleCamera::CameraSwitch() {
  // Refreshed first so that the wrap below uses the current vehicle's viewpoint count.
  takeViewpoints();
  Switch += 1;
  if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void VehicleCamera::PoliceLightSwitch() {
  if (!target) return;
  auto* lights = target->gameObject().getComponent<PoliceLights>();
  if (lights == nullptr) return;
  PLValue = PLValue == 0 ? 1 : 0;
  lights->activeLight = PLValue == 1;
}

void VehicleCamera::ShowCarUI() {
  if (!carScript) return;
  VehicleControl& car = *carScript;
  gearst = car.currentGear;
  if (Text* speed = CarUI.speedText.get()) {
    // The fraction is dropped, so 87.9 reads 87; the integer cast keeps decimals out of the text.
    speed->text = std::to_string(static_cast<long long>(std::trunc(car.speed)));
  }
  if (Text* gear = CarUI.GearText.get()) {
    GearLabel label = gearLabel(car.carSetting.automaticGear, car.NeutralGear, gearst, car.speed);
    gear->text = label.text;
    gear->color = label.color;
  }
  thisAngle = needleAngle(car.motorRPM);
  if (Image* needle = CarUI.tachometerNeedle.get()) {
    Transform& t = needle->transform();
    // Comparing bits lets an unchanged NaN angle count as unchanged. The rotation test catches a
    // needle that something else has turned.
    if (!needleShown_ ||
        std::bit_cast<std::uint32_t>(thisAngle) !=
            std::bit_cast<std::uint32_t>(needleShownAngle_) ||
        t.localRotation() != needleShownRotation_) {
      t.setLocalEulerAngles({0, 0, -thisAngle});
      needleShown_ = true;
      needleShownAngle_ = thisAngle;
      // Read back from the transform, so the next comparison is against the value it really holds.
      needleShownRotation_ = t.localRotation();
    }
  }
  if (Image* bar = CarUI.barShiftGUI.get()) {
    Vec3 scale(car.powerShift / 100.0f, 1, 1);
    if (bar->transform().localScale() != scale) bar->transform().setLocalScale(scale);
  }
}

float VehicleCamera::AdjustLineOfSight(const Vec3& from, const Vec3& direction) const {
  ChaseView view{smooth, distance, height, Angle, lineOfSightMask};
  return view.adjustLineOfSight(from, direction);
}

void VehicleCamera::Update() {
  float dt = Time::deltaTime();
  // 1. Tilt steering, in every mode.
  if (v_Control == vehicleConrtrol::TiltControl) CarSteerGyro();
  // 2. Orbit around the vehicle.
  if (isEndingPoint) {
    if (target) transform().rotateAround(target->position(), math::kUp, 20.0f * dt);
    // Closes a dt * 5 share of the gap: at 0.02 s, 60 moves to 58.5.
    if (Camera* cam = myCam.get()) cam->fieldOfView = math::lerp(cam->fieldOfView, 45.0f, dt * 5);
    return;
  }
  // 3. Frozen, or nothing to follow.
  if (isAnimate || !target) return;
  // 4..7. The controller, the reset cool-down, the HUD and the field of view.
  // The target's controller and viewpoints, looked up again only when the target changed.
  takeViewpoints();
  // Keyed on the target, so the component lookup runs once per vehicle instead of every frame.
  if (GameObject* toggle = policeLightBtn.get(); toggle && toggleShownFor_ != target.get()) {
    toggleShownFor_ = target.get();
    toggle->setActive(target->gameObject().getComponent<PoliceLights>() != nullptr);
  }
  if (restTime != 0.0f) restTime = math::toward(restTime, 0.0f, dt);
  ShowCarUI();
  if (Camera* cam = myCam.get(); cam != nullptr && carScript) {
    // Speed 100 gives 70 degrees, and 300 or more gives 90.
    cam->fieldOfView = std::clamp(carScript->speed / 10.0f + 60.0f, 52.0f, 90.0f);
  }
  // 8. The c key changes the view.
  if (Input::getKeyDown(KeyCode::C)) CameraSwitch();
  // 9. The view itself.
  if (Switch == 0) {
    // Rebuilt each frame so tuning changes apply at once; the velocities and height lag are
    // members because they must outlive it.
    ChaseView view{smooth, distance, height, Angle, lineOfSightMask};
    view.step(transform(), *target, xVelocity, yVelocity, heightLag, dt);
  } else if (Switch - 1 < static_cast<int>(cameraSwitchView.size())) {
    if (Transform* point = cameraSwitchView[static_cast<std::size_t>(Switch - 1)].get()) {
      // Position snaps to the viewpoint while rotation eases in. A null viewpoint leaves the
      // camera where it was.
      transform().setPosition(point->position());
      transform().setRotation(math::nlerp(transform().rotation(), point->rotation(), dt * 5));
    }
  }
}

}  // namespace ape
