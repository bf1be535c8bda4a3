#include "app/desktop_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/device/data_rules.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui_pointer.h"
#include "shell/constants.h"
#include "vehicle/vehicle_camera.h"

namespace ape {
namespace {

// Game pad axes as SDL numbers them.
constexpr int kLeftX = 0, kLeftY = 1, kTriggerLeft = 4, kTriggerRight = 5;
constexpr float kDeadZone = 0.15f;

float dead(float v) {
  return std::fabs(v) < kDeadZone ? 0.0f : v;
}

// Key presses on controls use pointer ids of their own, apart from the mouse's.
constexpr int kKeyPointerBase = 1000;
constexpr int kFingerPointerBase = 10;
// The forward pedal: while it is not on screen, neither are the other driving controls.
constexpr const char* kPedalPath = "HUD/Accel";

int pointerFor(const std::string& key) {
  return kKeyPointerBase + static_cast<int>(std::hash<std::string>{}(key) % 100000);
}

}  // namespace

const DataRule& DesktopControls::bindingRules() {
  // "comment": free text for whoever edits the file.
  // "keys": key name (as the input layer names keys) -> path of a control on its canvas.
  static const DataRule rules = DataRule::object({
      {"comment", DataRule::text(true)},
      {"keys",
       DataRule::map(DataRule::text(),
                     [](const std::string& key) -> std::string {
                       return keyFromName(key) == KeyCode::None ? "is not a known key" : "";
                     }),
       DataKey::Required},
  });
  return rules;
}

std::optional<DataFileError> DesktopControls::loadBindings(const std::filesystem::path& file) {
  nlohmann::json root;
  if (auto error = readJsonFile(file, bindingRules(), root)) return error;
  for (const auto& [key, path] : root["keys"].items())
    bindings_[key] = path.get<std::string>();
  return std::nullopt;
}

void DesktopControls::handle(const WindowEvent& e) {
  switch (e.type) {
    case WindowEvent::Type::KeyDown:
      if (e.repeat) break;
      held_.insert(e.key);
      Input::setKey(keyFromName(e.key), true);
      if (auto it = bindings_.find(e.key);
          it != bindings_.end() && UiPointer::findPath(it->second)) {
        UiPointer::pressPath(it->second, pointerFor(e.key));
      }
      break;
    case WindowEvent::Type::KeyUp:
      held_.erase(e.key);
      Input::setKey(keyFromName(e.key), false);
      // The key lets go of what it pressed, even if that control has been hidden since.
      if (bindings_.count(e.key) != 0) UiPointer::release(pointerFor(e.key));
      break;
    case WindowEvent::Type::MouseDown:
      if (e.button == 1) UiPointer::down({static_cast<float>(e.x), static_cast<float>(e.y)});
      break;
    case WindowEvent::Type::MouseUp:
      if (e.button == 1) UiPointer::up({static_cast<float>(e.x), static_cast<float>(e.y)});
      break;
    case WindowEvent::Type::MouseMove:
      UiPointer::move({static_cast<float>(e.x), static_cast<float>(e.y)});
      break;
    case WindowEvent::Type::TouchDown:
    case WindowEvent::Type::TouchMove:
    case WindowEvent::Type::TouchUp: {
      // Fingers press on-screen controls like the mouse, each with its own pointer.
      Vec2 at{static_cast<float>(e.x), static_cast<float>(e.y)};
      int pointer = kFingerPointerBase + e.button;
      if (e.type == WindowEvent::Type::TouchDown) {
        Input::touchDown(e.button, at);
        UiPointer::down(at, pointer);
      } else if (e.type == WindowEvent::Type::TouchMove) {
        Input::touchMove(e.button, at);
        UiPointer::move(at, pointer);
      } else {
        Input::touchUp(e.button, at);
        UiPointer::up(at, pointer);
      }
      break;
    }
    case WindowEvent::Type::Tilt:
      haveSensor_ = true;
      Input::setAcceleration({e.tilt[0], e.tilt[1], e.tilt[2]});
      break;
    case WindowEvent::Type::PadAxis:
      if (e.axis == kLeftX) padX_ = dead(e.value);
      if (e.axis == kLeftY) padY_ = dead(e.value);
      if (e.axis == kTriggerRight) padGas_ = std::max(0.0f, e.value);
      if (e.axis == kTriggerLeft) padBrake_ = std::max(0.0f, e.value);
      break;
    case WindowEvent::Type::PadButtonDown:
      if (e.button == 0) Input::setButton("Jump", true);  // the south face button
      break;
    case WindowEvent::Type::PadButtonUp:
      if (e.button == 0) Input::setButton("Jump", false);
      break;
    default:
      break;
  }
}

void DesktopControls::update() {
  auto down = [&](const char* a, const char* b) {
    return held_.count(a) != 0 || held_.count(b) != 0;
  };
  float keysX = (down("right", "d") ? 1.0f : 0.0f) - (down("left", "a") ? 1.0f : 0.0f);
  float vertical = (down("up", "w") ? 1.0f : 0.0f) - (down("down", "s") ? 1.0f : 0.0f);
  vertical += padGas_ - padBrake_ - (padGas_ == 0 && padBrake_ == 0 ? padY_ : 0.0f);
  vertical = std::clamp(vertical, -1.0f, 1.0f);
  float horizontal = std::clamp(keysX + padX_, -1.0f, 1.0f);
  bool jump = held_.count("space") != 0;
  // Only changes are passed on, so a script's axis, button or tilt is not overwritten by
  // keys nobody touched.
  if (vertical != sentVertical_) Input::setAxis("Vertical", sentVertical_ = vertical);
  if (horizontal != sentHorizontal_) Input::setAxis("Horizontal", sentHorizontal_ = horizontal);
  if (jump != sentJump_) Input::setButton("Jump", sentJump_ = jump);
  // Without a tilt sensor on a desktop, the pad's stick tilts the "device", and under tilt
  // steering the arrow keys do too (the steering buttons are hidden then).
  float tiltX = padX_;
  if (Constants::GetVehicleControl() == "tilt") tiltX = std::clamp(keysX + padX_, -1.0f, 1.0f);
  if (!haveSensor_ && tiltX != sentTilt_) {
    Vec3 g = Input::acceleration();
    g.x = sentTilt_ = tiltX;
    Input::setAcceleration(g);
  }
  // The pad works the pedals and steering like fingers do; only its changes are passed on,
  // so it does not fight the on-screen controls.
  float gas = std::max(padGas_, padY_ < 0 ? -padY_ : 0.0f);
  float brake = std::max(padBrake_, padY_ > 0 ? padY_ : 0.0f);
  float steer = padX_;
  // While the on-screen pedals are hidden (a pop-up, a task's hold) the pad drives nothing,
  // as a finger cannot; the controls coming back take what the pad holds then.
  if (UiPointer::findPath(kPedalPath) == nullptr) gas = brake = steer = 0;
  if (gas != sentGas_ || brake != sentBrake_ || steer != sentSteer_) {
    if (auto* camera = findObjectOfType<VehicleCamera>()) {
      if (gas != sentGas_) camera->CarAccelForward(gas);
      if (brake != sentBrake_) camera->CarAccelBack(-brake);
      if (steer != sentSteer_) camera->CarSteer(steer);
    }
    sentGas_ = gas;
    sentBrake_ = brake;
    sentSteer_ = steer;
  }
}

}  // namespace ape
